"""Numbers pasted into tests/strange_test.cpp. Usage: strange_cases.py warmup|bounds|restart|tables|summary"""
import sys
from strange_ref import *

X = ord('x')
P = ord('p')


def show(label, res):
    vis, code, polls, log = res
    print(label, 'returned', code, 'polls', polls, 'points', len(vis))
    print('   log', [l for l in log if l[0] != 'fit'])
    print('   ', sorted((c, r, v) for (c, r), v in vis.items()))


what = sys.argv[1]
if what == 'warmup':
    for n in (9, 10, 11):
        show('seed 10 after %d' % n, run(10, [(n, X)]))
if what == 'bounds':
    show('seed 10 p after 1, x after 11', run(10, [(1, P), (11, X)]))
    res = run(10, [(1, P), (11, X)])
    print([ (l[0], [float(v) for v in l[1:]]) for l in res[3] if l[0] == 'fit'])
if what == 'restart':
    res = run(16, [(200, X)])
    show('seed 16 after 200', res)
if what == 'tables':
    for seed in (145, 133, 35, 50, 33):
        r = Rng(seed)
        p = params(r)
        n = p['j'] + (2 if p['j'] % 2 else 1)  # entries 0 .. j (+1 when j is odd)
        sw = p['zee'] if p['sam'] == 2 else p['zip']
        print('    {%d, %d, %d, %d, %d, %d, 0x%08xu,' % (seed, p['rr'], p['r'], p['j'], p['sam'], sw, r.state))
        for name in 'abcdef':
            vals = ', '.join('%.9gf' % float(v) for v in p[name][1:n])
            print('     {%s},' % vals)
        print('    },')
if what == 'summary':
    def summ(res):
        vis, code, polls, log = res
        print('   returned', code, 'polls', polls, 'log', [l for l in log if l[0] != 'fit'])
        print('   count', len(vis), 'index sum', sum(r * 640 + c for (c, r) in vis), 'colour sum', sum(vis.values()))
    for label, seed, keys in (('before escape', 16, [(57, X)]), ('just after', 16, [(63, X)]),
                              ('second set', 16, [(78, X)]), ('second set later', 16, [(140, X)])):
        print(label, seed, keys)
        summ(run(seed, keys))
