"""Small inputs shared by the tests: electrode caps, grids, meshes, data."""

import numpy as np


def cap(n_electrodes=16, radius=0.09, seed=1):
    """Electrodes on the upper part of a sphere of the given radius, one per row."""
    rng = np.random.default_rng(seed)
    theta = np.arccos(rng.uniform(0.0, 0.95, n_electrodes))
    phi = rng.uniform(0.0, 2 * np.pi, n_electrodes)
    return radius * np.column_stack([np.sin(theta) * np.cos(phi),
                                     np.sin(theta) * np.sin(phi), np.cos(theta)])


def lattice(spacing=0.02, radius=0.06):
    """Points of a cubic lattice inside a ball, one per row, x fastest."""
    axis = np.arange(-radius, radius + spacing / 2, spacing)
    z, y, x = np.meshgrid(axis, axis, axis, indexing="ij")
    points = np.column_stack([x.ravel(), y.ravel(), z.ravel()])
    return points[np.linalg.norm(points, axis=1) < radius]


def dipole_data(lead_field, n_samples=40, seed=2, noise=0.05):
    """Data of one dipole (lead field columns mixed) plus noise, nE x nSamples."""
    rng = np.random.default_rng(seed)
    moment = rng.standard_normal((lead_field.shape[1], 1))
    signal = lead_field @ moment @ np.sin(np.arange(1, n_samples + 1) / 3.0)[None, :]
    return signal + noise * np.abs(signal).max() * rng.standard_normal(signal.shape)


def icosphere(levels, radius):
    """Vertices (n, 3) and 1-based faces (m, 3), counterclockwise from outside,
    built as demo/icosphere.m builds them."""
    g = (1 + np.sqrt(5)) / 2
    V = np.array([[-1, g, 0], [1, g, 0], [-1, -g, 0], [1, -g, 0], [0, -1, g], [0, 1, g],
                  [0, -1, -g], [0, 1, -g], [g, 0, -1], [g, 0, 1], [-g, 0, -1], [-g, 0, 1]])
    F = np.array([[1, 12, 6], [1, 6, 2], [1, 2, 8], [1, 8, 11], [1, 11, 12], [2, 6, 10],
                  [6, 12, 5], [12, 11, 3], [11, 8, 7], [8, 2, 9], [4, 10, 5], [4, 5, 3],
                  [4, 3, 7], [4, 7, 9], [4, 9, 10], [5, 10, 6], [3, 5, 12], [7, 3, 11],
                  [9, 7, 8], [10, 9, 2]]) - 1
    V = V / np.linalg.norm(V, axis=1, keepdims=True)
    for _ in range(levels):
        edges = {}
        vertices = list(V)

        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in edges:
                point = V[a] + V[b]
                vertices.append(point / np.linalg.norm(point))
                edges[key] = len(vertices) - 1
            return edges[key]

        faces = []
        for a, b, c in F:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            faces += [[a, ab, ca], [b, bc, ab], [c, ca, bc], [ab, bc, ca]]
        V = np.array(vertices)
        F = np.array(faces)
    return radius * V, (F + 1).astype(np.float64)


def three_spheres(levels=1, radius=0.09):
    """Three nested icospheres at 1, 0.9 and 0.8 of the radius: V1, F1, V2, F2, V3, F3."""
    meshes = []
    for scale in (1.0, 0.9, 0.8):
        V, F = icosphere(levels, radius * scale)
        meshes += [V, F]
    return meshes
