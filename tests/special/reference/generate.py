#!/usr/bin/env python3
"""Reference values of the true special functions for the accuracy test.

Run once from this folder (python3 with mpmath 1.3): `python3 generate.py`.
Writes one text file per function: a header line starting with '#', then
one point a line, the argument as the shortest decimal that reads back as
the same double, the true value at that exact double to 25 digits. The
Jacobi file has u, mc (the complementary parameter the routine receives)
and the true sn, cn and dn.

Points: random doubles with full 53-bit significands over each routine's
domain, the routine's piece boundaries a few doubles to either side, and
points near zeros, extrema and poles at distances from 1e-2 to 1e-14.
The seed is fixed, so the files are reproducible.
"""
import math
import random

import mpmath as mp

mp.mp.dps = 40
rng = random.Random(20260420)


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def log_uniform(lo, hi, n, sign=1):
    return [sign * math.exp(rng.uniform(math.log(lo), math.log(hi))) for _ in range(n)]


def around(points, ulps=3):
    """Each point and its neighbouring doubles."""
    out = []
    for p in points:
        v = p
        out.append(v)
        lo = hi = v
        for _ in range(ulps):
            lo = math.nextafter(lo, -math.inf)
            hi = math.nextafter(hi, math.inf)
            out += [lo, hi]
    return out


def near(centres, scales=(1e-2, 1e-4, 1e-6, 1e-8, 1e-10, 1e-12, 1e-14), per=2):
    """Points at distances of each scale to either side of each centre."""
    out = []
    for c in centres:
        for s in scales:
            for _ in range(per):
                d = s * rng.uniform(0.5, 1.5)
                out += [c - d, c + d]
    return out


def write(name, header, points, value):
    seen = set()
    with open(name + '.txt', 'w') as f:
        f.write('# ' + header + '\n')
        for x in points:
            if x in seen:
                continue
            seen.add(x)
            v = value(mp.mpf(x))
            if v is None:
                continue
            f.write('%r %s\n' % (x, mp.nstr(v, 25, min_fixed=1, max_fixed=0)))


def fact_pole(x, poles):
    return any(x == p for p in poles)


# --- Gamma family -------------------------------------------------------------------

gamma_x0 = 1.4616321449683623  # minimum of Gamma on the positive axis
gamma_points = (uniform(0, 43, 1200) + uniform(-5, 0, 700) + uniform(-185, -5, 500) +
                log_uniform(1e-300, 1e-3, 100) + log_uniform(1e-300, 1e-3, 100, -1) +
                near([-n for n in range(0, 12)] + [-50, -100, -170]) +
                around([float(n) for n in range(1, 44)] + [gamma_x0, 42.999999]) +
                near([float(n) for n in range(1, 43)], scales=(1e-3, 1e-9)))
write('gamma', 'x Gamma(x)', [x for x in gamma_points if x <= 43 and not (x <= 0 and x == int(x))],
      lambda x: mp.gamma(x))

lngamma_points = (uniform(-4.5, 20.5, 1500) + uniform(-4.5, 0, 500) + uniform(0, 3, 300) +
                  near([0.0, -1.0, -2.0, -3.0, -4.0], per=4) +
                  around([20.5, -4.5 + 2**-49, 1.0, 2.0, gamma_x0]) + log_uniform(1e-12, 1e-3, 50))
write('lngamma', 'x ln|Gamma(x)|',
      [x for x in lngamma_points if -4.5 < x <= 20.5 and not (x <= 0 and x == int(x))],
      lambda x: mp.log(abs(mp.gamma(x))))

digamma_points = (uniform(0, 25, 800) + log_uniform(1e-12, 1e-4, 150) + log_uniform(1e-4, 1e6, 500) +
                  uniform(-30, 0, 900) + log_uniform(30, 1e9, 300, -1) +
                  near([float(-n) for n in range(0, 30)], scales=(1e-1, 1e-2, 1e-3, 1e-4)) +
                  around([1e-5, 1.0, 2.0, 19.0, 20.0, 21.0] + [float(n) + 0.5 for n in range(-25, 25)]))
write('digamma', 'x digamma(x)', [x for x in digamma_points if x != 0 and not (x < 0 and x == int(x))],
      lambda x: mp.digamma(x))

# --- Bessel J0 and J1 ----------------------------------------------------------------

j0_zeros = [float(mp.besseljzero(0, k)) for k in range(1, 8)]
j1_zeros = [float(mp.besseljzero(1, k)) for k in range(1, 8)]
bessel_points = (uniform(-8, 8, 1000) + uniform(8, 60, 700) + uniform(-60, -8, 200) +
                 log_uniform(60, 1e7, 400) + log_uniform(1e-300, 1e-2, 50) +
                 around([8.0, -8.0, 0.0]) + near(j0_zeros + j1_zeros, scales=(1e-3, 1e-7, 1e-12), per=1))
write('besselj0', 'x J0(x)', bessel_points, lambda x: mp.besselj(0, x))
write('besselj1', 'x J1(x)', bessel_points, lambda x: mp.besselj(1, x))

# --- Si, Ci, Ei ----------------------------------------------------------------------

ci_zeros = [float(mp.findroot(mp.ci, z)) for z in (0.6, 3.38, 6.43, 9.6)]
integral_points = uniform(0, 50, 1500) + log_uniform(1e-300, 1e-1, 200) + uniform(0, 5, 300)
write('si', 'x Si(x)', [x for x in integral_points + around([math.pi * k for k in range(1, 16)]) if 0 < x < 50],
      lambda x: mp.si(x))
write('ci', 'x Ci(x)', [x for x in integral_points + near(ci_zeros, scales=(1e-3, 1e-7), per=1) if 0 < x < 50],
      lambda x: mp.ci(x))
ei_zero = float(mp.findroot(mp.ei, 0.37))
write('ei', 'x Ei(x)', [x for x in integral_points + near([ei_zero], per=3) if 0 < x < 40],
      lambda x: mp.ei(x))

# --- Airy Ai and Bi ------------------------------------------------------------------

airy_points = (uniform(-2.09, 2.09, 800) + uniform(-60, -2.09, 700) + uniform(2.09, 25.77, 700) +
               log_uniform(60, 1e9, 300, -1) +
               around([-2.09, 2.09, 8.3203353, 25.77, 0.0]) +
               near([float(mp.airyaizero(k)) for k in range(1, 6)] +
                    [float(mp.airybizero(k)) for k in range(1, 6)], scales=(1e-3, 1e-8), per=1))
airy_points = [x for x in airy_points if x <= 25.77]
write('airyai', 'x Ai(x)', airy_points, lambda x: mp.airyai(x))
write('airybi', 'x Bi(x)', airy_points, lambda x: mp.airybi(x))

# --- Jacobi sn, cn, dn -----------------------------------------------------------------


def jacobi(u, mc):
    """sn, cn, dn of u for the parameter m = 1 - mc, also for m > 1."""
    m = 1 - mc
    if m <= 1:
        return [mp.ellipfun(k, u, m=m) for k in ('sn', 'cn', 'dn')]
    k = mp.sqrt(m)
    sn, cn, dn = (mp.ellipfun(f, k * u, m=1 / m) for f in ('sn', 'cn', 'dn'))
    return [sn / k, dn, cn]


with open('jacobi.txt', 'w') as f:
    f.write('# u mc sn(u|1-mc) cn dn\n')
    qs = (uniform(-1, 1, 1200) + uniform(-4, 4, 600) + near([1.0, -1.0], scales=(1e-2, 1e-4, 1e-6), per=4) +
          [0.0, 1.0, -1.0, 0.5, 0.9, 1.5])
    for q in qs:
        mc = float(mp.mpf(1) - mp.mpf(q) * mp.mpf(q))  # as the language stores it
        for u in (rng.uniform(-12, 12), rng.uniform(-60, 60), math.copysign(math.exp(rng.uniform(-30, 8)), rng.uniform(-1, 1))):
            values = jacobi(mp.mpf(u), mp.mpf(mc))
            f.write('%r %r %s\n' % (u, mc, ' '.join(mp.nstr(v, 25, min_fixed=1, max_fixed=0) for v in values)))
