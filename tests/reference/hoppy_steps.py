"""Single map steps pasted into tests/hoppy_test.cpp."""
import math
from hoppy_ref import *

z = next(z for z in range(1, 2000) if math.tan(z) >= 10)
print('first whole z with tan >= 10:', z, math.tan(z))
cases = [
    (0, 32, 2, 42, 0.5328330397605896, -0.9999618530273438),
    (0, 5, 1, 0, 0.00005, 2),
    (0, 5, 1, 0, -0.00005, 2),
    (0, 5, 1, 0, 40000.5, 2),
    (0, 5, 1, 0, 32768.5, 2),
    (1, 38, 14, 21, 15.39469051361084, 0),
    (1, 38, 2, 50, 0.5, 10),
    (1, 38, 1, 1, 32769.5, 3),
    (2, 69, 50, 41, 70.2950668334961, 0),
    (2, 69, 50, 41, -3.25, 7.5),
    (3, 48, 1, 0, 1.5, 0),
    (3, 48, 1, 0, 11.25, 0),
    (3, 48, 1, 0, 8.5, 1),
    (3, 48, 1, 0, z + 0.5, 1),
]
for j, a, b, c, x, y in cases:
    fx, fy = F(Fraction(x)), F(Fraction(y))
    xn, yn = step(j, Fraction(a), Fraction(b), Fraction(c), fx, fy)
    print('{%d, %d, %d, %d, %s, %s, %s, %s},' % (j, a, b, c, float(fx).hex() + 'f', float(fy).hex() + 'f',
          'kNaNf' if xn is None else float(xn).hex() + 'f', float(yn).hex() + 'f'))
