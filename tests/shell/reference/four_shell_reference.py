#!/usr/bin/env python3
"""Reference lead fields of a four-shell sphere, for the profile series test.

Made by a method other than the one under test: for each order the boundary
conditions of the potential (A_k r^n + B_k r^-(n+1) in every shell,
continuity of the potential and of the normal current at every interface, no
current through the outer surface) are solved as one linear system in
30-digit arithmetic (mpmath), and the series is summed until its terms fall
below 1e-28 of the sum. Needs only mpmath:

    python3 tests/shell/reference/four_shell_reference.py > tests/shell/reference/four_shell_series.txt

Output: the profile, then one line per source and electrode: the source (m),
the electrode (m) and the three lead-field values (V per A m) for unit
dipoles along x, y and z.
"""

import mpmath as mp

mp.mp.dps = 40

RADIUS = mp.mpf("0.09")
# brain, CSF, skull (1/50 of the brain), scalp
FRACTIONS = [mp.mpf("0.85"), mp.mpf("0.87"), mp.mpf("0.93"), mp.mpf(1)]
CONDUCTIVITIES = [mp.mpf("0.33"), mp.mpf("1.79"), mp.mpf("0.0066"), mp.mpf("0.33")]


def order_coefficient(n):
    """kappa_n: the outer potential per unit outgoing harmonic of the source."""
    K = len(FRACTIONS)
    size = 2 * K - 1  # A_1, then A_k, B_k for k = 2 .. K
    M = mp.zeros(size, size)
    rhs = mp.zeros(size, 1)

    def column(k, which):  # k 1-based shell, which 'A' or 'B'
        return 0 if k == 1 else 1 + 2 * (k - 2) + (0 if which == "A" else 1)

    row = 0
    for k in range(1, K):
        r = FRACTIONS[k - 1]
        s_in, s_out = CONDUCTIVITIES[k - 1], CONDUCTIVITIES[k]
        up, down = r ** n, r ** (-(n + 1))
        dup, ddown = n * r ** (n - 1), -(n + 1) * r ** (-(n + 2))
        # potential: inner - outer = 0; the source's B_1 = 1 goes to the right
        M[row, column(k, "A")] += up
        if k == 1:
            rhs[row] -= down
        else:
            M[row, column(k, "B")] += down
        M[row, column(k + 1, "A")] -= up
        M[row, column(k + 1, "B")] -= down
        row += 1
        M[row, column(k, "A")] += s_in * dup
        if k == 1:
            rhs[row] -= s_in * ddown
        else:
            M[row, column(k, "B")] += s_in * ddown
        M[row, column(k + 1, "A")] -= s_out * dup
        M[row, column(k + 1, "B")] -= s_out * ddown
        row += 1
    if K == 1:
        raise ValueError("one shell: use the closed form")
    M[row, column(K, "A")] = n
    M[row, column(K, "B")] = -(n + 1)
    # r^n and r^-(n+1) differ by many orders of magnitude at high orders:
    # equilibrate rows, then columns, before the solve.
    for i in range(size):
        scale = max(abs(M[i, j]) for j in range(size))
        for j in range(size):
            M[i, j] /= scale
        rhs[i] /= scale
    column_scale = [max(abs(M[i, j]) for i in range(size)) for j in range(size)]
    for j in range(size):
        for i in range(size):
            M[i, j] /= column_scale[j]
    x = mp.lu_solve(M, rhs)
    x = [x[j] / column_scale[j] for j in range(size)]
    outer = x[column(K, "A")] + x[column(K, "B")]
    return n * outer / CONDUCTIVITIES[0]


def lead_field(source, electrode, kappa):
    r = mp.sqrt(sum(c * c for c in source))
    s = [c / r for c in source]
    E = mp.sqrt(sum(c * c for c in electrode))
    e = [c / E for c in electrode]
    b = r / RADIUS
    x = sum(si * ei for si, ei in zip(s, e))
    radial = mp.mpf(0)
    tangential = mp.mpf(0)  # sum kappa_n b^(n-1) P_n'(x) / n
    Pprev, P = mp.mpf(1), x
    n = 1
    while True:
        dP = n * (Pprev - x * P) / (1 - x * x)  # P_n' from P_n and P_(n-1)
        weight = kappa(n) * b ** (n - 1)
        radial += weight * P
        tangential += weight * dP / n
        if n > 20 and abs(weight) * n < mp.mpf("1e-28") * abs(radial + tangential):
            break
        Pprev, P = P, ((2 * n + 1) * x * P - n * Pprev) / (n + 1)
        n += 1
    scale = 1 / (4 * mp.pi * RADIUS ** 2)
    return [((radial - x * tangential) * s[a] + tangential * e[a]) * scale for a in range(3)]


def main():
    cache = {}

    def kappa(n):
        if n not in cache:
            cache[n] = order_coefficient(n)
        return cache[n]

    inner = FRACTIONS[0] * RADIUS
    sources = []
    for fraction, direction in [("0.1", (1, 2, 3)), ("0.5", (-2, 1, 1)), ("0.8", (0.3, -1, 2)),
                                ("0.95", (1, 1, -1)), ("0.99", (-1, 0.5, 0.2))]:
        d = [mp.mpf(c) for c in direction]
        length = mp.sqrt(sum(c * c for c in d))
        sources.append([mp.mpf(fraction) * inner * c / length for c in d])
    electrodes = []
    for direction in [(0, 0, 1), (1, 0, 0), (-0.3, 0.8, 0.2), (0.2, -0.4, -0.9), (1, 1.9, 3.1)]:
        d = [mp.mpf(c) for c in direction]
        length = mp.sqrt(sum(c * c for c in d))
        electrodes.append([RADIUS * c / length for c in d])
    print("# radius", mp.nstr(RADIUS, 17))
    print("# fractions", " ".join(mp.nstr(f, 17) for f in FRACTIONS))
    print("# conductivities", " ".join(mp.nstr(c, 17) for c in CONDUCTIVITIES))
    print("# source_x source_y source_z electrode_x electrode_y electrode_z Lx Ly Lz")
    for source in sources:
        for electrode in electrodes:
            values = lead_field(source, electrode, kappa)
            print(" ".join(mp.nstr(v, 20) for v in source + electrode + values))


if __name__ == "__main__":
    main()
