"""An X display in front of another one that passes on the requests of every connection after
the first only after a delay, each connection's requests in their order: an X server that is
late with a client's second connection. Replies and events come back at once.

usage: slow_display.py DISPLAY_NUMBER DELAY_SECONDS
Prints the number of the new display, then serves until it is killed.
"""
import socket
import sys
import threading
import time


def address(number):
    # The abstract socket name that X clients on Linux try first.
    return f"\0/tmp/.X11-unix/X{number}"


def listen():
    for number in range(200, 1000):
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(address(number))
        except OSError:
            listener.close()
            continue
        listener.listen(16)
        return number, listener
    sys.exit("slow_display: no free display number")


def forward(source, target, delay):
    try:
        while data := source.recv(65536):
            if delay:
                time.sleep(delay)
            target.sendall(data)
    except OSError:
        pass
    for end in (source, target):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def main():
    real, delay = int(sys.argv[1]), float(sys.argv[2])
    number, listener = listen()
    print(number, flush=True)
    first = True
    while True:
        client, _ = listener.accept()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(address(real))
        threading.Thread(target=forward, args=(client, server, 0 if first else delay),
                         daemon=True).start()
        threading.Thread(target=forward, args=(server, client, 0), daemon=True).start()
        first = False


main()
