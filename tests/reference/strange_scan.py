"""A quick double-precision run of whole strange-attractor passes, to find clocks whose first
parameter set runs away early or never: prints seed, j, family, switch, the iteration and chain
map of the escape (None: none) and the largest distance from the origin met.
Usage: strange_scan.py FIRST_SEED END_SEED ITERATIONS"""
import math
import sys
from strange_ref import *
def fsim(p, r, n):
    a,b,c,d,e,f=[[float(v) for v in p[k]] for k in 'abcdef']
    x=y=0.0; maxr=0
    for q in range(1,n+1):
        k=r.random(2)+1
        x=math.cos(a[k])*x+math.sin(b[k])*y+e[k]
        y=math.cos(c[k])*x/p['sam']+math.sin(d[k])*y+f[k]
        nx,ny=x,y
        rad=math.hypot(nx,ny); maxr=max(maxr,rad)
        if rad>800: return q,0,maxr
        for m in range(3,p['j']+1):
            nx,ny=a[m]*nx+b[m]*ny+e[m], c[m]*nx+d[m]*ny+f[m]
            rad=math.hypot(nx,ny); maxr=max(maxr,rad)
            if rad>800: return q,m,maxr
    return None,None,maxr
for s in range(int(sys.argv[1]), int(sys.argv[2])):
    r=Rng(s); p=params(r)
    q,m,maxr=fsim(p,r,int(sys.argv[3]))
    print(s,p['j'],p['sam'],p.get('zee'),p.get('zip'),q,m,round(maxr,1))
