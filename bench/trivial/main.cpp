// The smallest C++ program, linked as the program is: what starting any process costs here, the
// measure the program's own start-up is held against.
int main() {
  return 0;
}
