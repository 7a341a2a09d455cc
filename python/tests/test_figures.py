"""icosphere, grid_peaks and plot_music_map in Python: the icosphere and the
peaks are Octave's (bit for bit; indices 0-based), the peaks follow
music_scan's rule; the figure has Octave's rows, panels, titles and marks,
is written whole through the safe writer under any name, and hostile
targets are refused and left as they were."""

import os
import stat
import struct

import numpy as np
import pytest

import eegscan
from conftest import OctaveError
from fixtures import cap

matplotlib = pytest.importorskip("matplotlib")


def lattice_ball(spacing=0.005, radius=0.065, centre=(0.0, 0.0, 0.04)):
    axis = np.arange(-0.06, 0.06 + spacing / 2, spacing)
    x, y, z = np.meshgrid(axis, axis, axis, indexing="ij")
    points = np.column_stack([x.ravel(order="F"), y.ravel(order="F"), z.ravel(order="F")]) + centre
    return points[np.linalg.norm(points - centre, axis=1) < radius]


GRID = lattice_ball()
PEAK = np.array([0.02, 0.01, 0.07])
VALUES = 1 / (1e-3 + np.sum((GRID - PEAK) ** 2, axis=1) / 1e-4)
HEAD = eegscan.Struct(kind="sphere", centre=np.array([0, 0, 0.04]), radius=0.09,
                      electrodes=np.array([[0, 0, 0.13], [0.09, 0, 0.04], [0, 0.09, 0.04]]))
DIPOLES = [eegscan.Struct(position=PEAK, orientation=np.array([0, 0, 2.0])),
           eegscan.Struct(position=np.array([-0.03, 0, 0.05]), orientation=np.array([1.0, 0, 0]))]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


def test_icosphere_is_octaves(octave):
    calls = [("icosphere", 2, [levels, radius]) for levels, radius in ((0, 1.0), (1, 0.09), (3, 90.0))]
    for (_, _, (levels, radius)), (V_octave, F_octave) in zip(calls, octave(calls)):
        V, F = eegscan.icosphere(levels, radius)
        assert V.shape == (10 * 4 ** levels + 2, 3) and F.dtype.kind == "i"
        assert np.array_equal(V, V_octave), "vertices differ at level {}".format(levels)
        assert np.array_equal(F, F_octave - 1), "faces differ at level {}".format(levels)


@pytest.mark.parametrize("levels, radius", [(-1, 1), (10, 1), (1.5, 1), (True, 1), ("2", 1),
                                            (1, 0), (1, -2), (1, np.inf), (1, np.nan)])
def test_icosphere_refuses(levels, radius):
    with pytest.raises(eegscan.InputError) as caught:
        eegscan.icosphere(levels, radius)
    assert caught.value.identifier == "eegscan:icosphere:badInput"


def two_bumps():
    axis = np.arange(-0.05, 0.0501, 0.005)
    x, y, z = np.meshgrid(axis, axis, axis, indexing="ij")
    grid = np.column_stack([x.ravel(order="F"), y.ravel(order="F"), z.ravel(order="F")])
    bump = lambda c, w: w * np.exp(-np.sum((grid - c) ** 2, axis=1) / 0.01 ** 2)
    return grid, bump(np.array([0.02, 0, 0.01]), 1) + bump(np.array([-0.02, 0.01, 0]), 0.5)


def test_grid_peaks_are_octaves(octave):
    grid, values = two_bumps()
    plateau = values.copy()
    plateau[np.argmax(values)] = plateau[np.argmax(values) + 1] = 2.0  # a plateau: one peak, its first point
    holes = values.copy()
    holes[::7] = np.nan
    shuffled = np.random.default_rng(3).permutation(len(grid))
    cases = [  # (Python call, Octave arguments)
        ((grid, values), [grid, values]),
        ((grid, values, 1), [grid, values, 1.0]),
        ((grid, plateau), [grid, plateau]),
        ((grid, holes), [grid, holes]),
        ((grid[shuffled], values[shuffled]), [grid[shuffled], values[shuffled]]),
        ((grid, values, None, 0.005), [grid, values, "Spacing", 0.005]),
        ((grid[:1], values[:1]), [grid[:1], values[:1]]),
        ((grid.T, values), [grid.T, values]),                                  # badShape
        ((grid + 1e-3 * (np.arange(len(grid)) % 2)[:, None], values),
         [grid + 1e-3 * (np.arange(len(grid)) % 2)[:, None], values]),         # off the lattice
        ((grid, values, 0), [grid, values, 0.0]),                              # bad count
    ]
    results = octave([("grid_peaks", 2, arguments) for _, arguments in cases])
    for (python_call, _), result in zip(cases, results):
        grid_, values_, count, spacing = (list(python_call) + [None, None])[:4]
        if isinstance(result, OctaveError):
            with pytest.raises(eegscan.EegscanError) as caught:
                eegscan.grid_peaks(grid_, values_, count, spacing=spacing)
            assert caught.value.identifier == result.identifier
            assert str(caught.value) == result.message
            continue
        index, value = eegscan.grid_peaks(grid_, values_, count, spacing=spacing)
        assert index.dtype == np.int64
        assert np.array_equal(index, result[0].reshape(-1) - 1)
        assert np.array_equal(value, result[1].reshape(-1))
    index, _ = eegscan.grid_peaks(grid, values)
    assert np.allclose(grid[index[:2]], [[0.02, 0, 0.01], [-0.02, 0.01, 0]], atol=1e-12)


def test_grid_peaks_are_music_scans_peaks():
    electrodes = cap(32, seed=4) + [0, 0, 0.04]
    head = eegscan.sphere_head(electrodes)
    grid = eegscan.source_grid(head, 0.01)
    lead = eegscan.lead_field(head, grid, reference="none")
    rng = np.random.default_rng(9)
    data = lead[:, [3 * 40 + 2, 3 * 300]] @ rng.standard_normal((2, 80))
    data += 0.05 * np.abs(data).max() * rng.standard_normal(data.shape)
    V1, _, info = eegscan.music_scan(head, grid, data)
    index, value = eegscan.grid_peaks(grid, V1)
    assert np.array_equal(index, info.peaks)
    assert np.array_equal(value, V1[index])


def panels(figure):
    """The slice panels as rows of (axial, coronal, sagittal), top row first."""
    axes = [ax for ax in figure.axes if any(im.get_gid() == "plot_music_map_slice" for im in ax.images)]
    rows = {}
    for ax in axes:
        rows.setdefault(round(ax.get_position().y0, 6), []).append(ax)
    return [sorted(row, key=lambda ax: ax.get_position().x0) for _, row in sorted(rows.items(), reverse=True)]


def texts(figure, gid):
    return [t.get_text() for ax in figure.axes for t in ax.texts if t.get_gid() == gid]


def test_figure_rows_panels_and_marks(tmp_path):
    path = tmp_path / "map.png"
    figure = eegscan.plot_music_map(GRID, VALUES, file=path, head=HEAD, sources=PEAK[None, :],
                                    dipoles=DIPOLES, title="test map")
    assert png_size(path) == (1500, 1040)
    rows = panels(figure)
    titles = [[ax.get_title() for ax in row] for row in rows]
    assert titles == [["axial   z = 70.0 mm", "coronal   y = 10.0 mm", "sagittal   x = 20.0 mm"],
                      ["axial   z = 50.0 mm", "coronal   y = 0.0 mm", "sagittal   x = -30.0 mm"]]
    assert [[(ax.get_xlabel(), ax.get_ylabel()) for ax in row] for row in rows][0] == \
        [("x (mm)", "y (mm)"), ("x (mm)", "z (mm)"), ("y (mm)", "z (mm)")]
    assert texts(figure, "plot_music_map_row") == ["dipole 1 at (20.0, 10.0, 70.0) mm",
                                                   "dipole 2 at (-30.0, 0.0, 50.0) mm"]
    assert texts(figure, "plot_music_map_title") == ["test map"]
    assert set(texts(figure, "plot_music_map_mark")) == {"L", "R", "front (nose)", "front", "back"}
    assert sum(t.get_text() == "2" and t.axes in rows[1] for ax in figure.axes for t in ax.texts
               if t.get_gid() == "plot_music_map_dipole_number") == 3
    bar = next(ax for ax in figure.axes if ax.get_gid() == "plot_music_map_colour_bar")
    assert bar.get_ylabel() == "V1: fit of the best dipole to the signal subspace (log scale)"
    # The peak's cell in the top colour of the palette; cells outside the
    # ball white.
    image = next(im for im in rows[0][0].images).get_array()
    left, _, bottom, _ = next(im for im in rows[0][0].images).get_extent()
    cell = lambda x, y: image[int(round((y - bottom) / 5 - 0.5)), int(round((x - left) / 5 - 0.5))]
    assert np.allclose(cell(20, 10), matplotlib.colormaps["viridis"](1.0)[:3])
    assert np.array_equal(cell(-60, -60), [1, 1, 1])
    # The sphere's cut in the axial plane z = 70 mm: radius sqrt(90^2 - 30^2).
    outline = next(line for line in rows[0][0].lines if line.get_gid() == "plot_music_map_outline")
    assert np.allclose(np.hypot(*outline.get_data()), np.sqrt(90 ** 2 - 30 ** 2))


def test_projection_units_and_layout(tmp_path):
    electrodes = cap(256, seed=5) + [0, 0, 0.04]
    head = eegscan.Struct(HEAD, electrodes=electrodes)
    figure = eegscan.plot_music_map(GRID * 1000, VALUES, head=eegscan.Struct(
        head, centre=head.centre * 1000, radius=90.0, electrodes=electrodes * 1000, unit="mm"),
        dipoles=[eegscan.Struct(d, position=d.position * 1000) for d in DIPOLES], projection=True,
        label="V2")
    (row,) = panels(figure)
    assert [ax.get_title() for ax in row] == ["axial   largest along z", "coronal   largest along y",
                                              "sagittal   largest along x"]
    for ax in row:
        drawn = next(line for line in ax.lines if line.get_gid() == "plot_music_map_electrodes")
        assert len(drawn.get_xdata()) == 256                 # every electrode on a projection
        assert not any(line.get_linestyle() == "--" for line in ax.lines)
    bar = next(ax for ax in figure.axes if ax.get_gid() == "plot_music_map_colour_bar")
    assert bar.get_ylabel() == "V2: lead-field power over its noise-subspace power (log scale)"
    # Six dipoles: six rows, each with room for its labels inside the figure.
    dipoles = [eegscan.Struct(position=p, orientation=np.array([0, 0, 1.0])) for p in
               ([0.02, 0.01, 0.07], [-0.03, 0, 0.05], [0, 0.04, 0.02], [0.04, -0.02, 0.03],
                [-0.01, -0.04, 0.06], [0.005, 0.005, 0.005])]
    figure = eegscan.plot_music_map(GRID, VALUES, head=head, dipoles=dipoles, file=tmp_path / "six.png")
    assert png_size(tmp_path / "six.png") == (1500, 560 + 5 * 480)
    figure.canvas.draw()
    renderer = figure.canvas.get_renderer()
    boxes = [ax.get_tightbbox(renderer) for row in panels(figure) for ax in row]
    assert len(boxes) == 18
    for k, a in enumerate(boxes):
        assert a.x0 >= 0 and a.y0 >= 0 and a.x1 <= 1500 and a.y1 <= 560 + 5 * 480, "clipped panel"
        for b in boxes[k + 1:]:
            assert not a.overlaps(b), "two panels' labels overlap"
    # Units: a grid in mm read as metres is refused, not drawn tens of metres wide.
    bad = [dict(grid=GRID * 1000), dict(grid=GRID, units="mm"),
           dict(grid=GRID * 1000, head=eegscan.Struct(HEAD, unit="m")),
           dict(grid=GRID, head=eegscan.Struct(HEAD, unit="m"), units="cm")]
    for case in bad:
        grid = case.pop("grid")
        with pytest.raises(eegscan.InputError) as caught:
            eegscan.plot_music_map(grid, VALUES, **case)
        assert caught.value.identifier == "eegscan:plot_music_map:badInput"
    figure = eegscan.plot_music_map(GRID * 100, VALUES, units="cm")
    assert [ax.get_title() for ax in panels(figure)[0]] == \
        ["axial   z = 70.0 mm", "coronal   y = 10.0 mm", "sagittal   x = 20.0 mm"]


NAMES = ["x$(touch PWNED1).png", "x`touch PWNED2`.png", "x; touch PWNED3; .png",
         'x"; touch PWNED4; ".png', "x'; touch PWNED5; '.png", "|touch PWNED6", "map[1].png",
         "*.png", "with  two spaces.png", "-r100.png", "a" * 246 + ".png", "Kopf_ü_λ.png"]


def test_hostile_names_and_targets(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    small = GRID[np.all(np.abs(GRID - [0, 0, 0.04]) <= 0.02 + 1e-9, axis=1)]
    values = VALUES[np.all(np.abs(GRID - [0, 0, 0.04]) <= 0.02 + 1e-9, axis=1)]
    for name in NAMES:
        eegscan.plot_music_map(small, values, file=name)
        assert png_size(tmp_path / name)[0] == 1500
    eegscan.plot_music_map(small, values, file=os.fsencode(NAMES[-1]))      # bytes name
    assert sorted(os.listdir(tmp_path)) == sorted(NAMES), "a shell ran or a temporary stayed"

    targets = tmp_path / "targets"
    targets.mkdir()
    older = b"an older figure"
    (targets / "real.png").write_bytes(older)
    os.symlink("real.png", targets / "link.png")
    eegscan.plot_music_map(small, values, file=targets / "link.png")
    assert (targets / "link.png").is_symlink() and png_size(targets / "real.png")[0] == 1500
    (targets / "protected.png").write_bytes(older)
    os.chmod(targets / "protected.png", 0o444)
    os.mkfifo(targets / "fifo.png")
    (targets / "folder.png").mkdir()
    refused = ["fifo.png", "folder.png"]
    if os.geteuid() != 0:                    # root writes over a read-only file
        refused.append("protected.png")
    if os.path.exists("/dev/null"):
        refused.append("/dev/null")
    for name in refused:
        target = targets / name
        before = os.stat(target)
        with pytest.raises(eegscan.FileError) as caught:
            eegscan.plot_music_map(small, values, file=target)
        assert caught.value.identifier == "eegscan:plot_music_map:file"
        after = os.stat(target)
        assert (after.st_mode, after.st_size, after.st_mtime_ns) == \
            (before.st_mode, before.st_size, before.st_mtime_ns), name
    assert (targets / "protected.png").read_bytes() == older or os.geteuid() == 0
    assert not os.listdir(targets / "folder.png")
    assert sorted(os.listdir(targets)) == ["fifo.png", "folder.png", "link.png", "protected.png",
                                           "real.png"], "a temporary stayed"
    with pytest.raises(eegscan.FileError):
        eegscan.plot_music_map(small, values, file=tmp_path / "no such folder" / "x.png")
    assert "_write_file_atomically" not in eegscan.functions(), "the internal writer is listed"


@pytest.mark.parametrize("arguments, kind", [
    (dict(grid=GRID.T), "badShape"),
    (dict(values=VALUES[:-1]), "badInput"),
    (dict(scale="log2"), "badOption"),
    (dict(units="km"), "badOption"),
    (dict(point=[1, 2]), "badShape"),
    (dict(point=[0, 0, 0.2]), "badInput"),
    (dict(point=PEAK, projection=True), "badOption"),
    (dict(grid=GRID + 1.4e-4 * (np.arange(len(GRID)) % 3 == 1)[:, None] * [1, 0, 0]), "badInput"),
    (dict(head={"kind": "ellipsoid"}), "badInput"),
    (dict(head=eegscan.Struct(HEAD, unit="inch")), "badInput"),
    (dict(dipoles=[{"position": PEAK}]), "badInput"),
    (dict(dipoles=[{"position": [1, 2], "orientation": [0, 0, 1]}]), "badShape"),
])
def test_bad_calls(arguments, kind):
    call = dict(grid=GRID, values=VALUES)
    call.update(arguments)
    with pytest.raises(eegscan.EegscanError) as caught:
        eegscan.plot_music_map(call.pop("grid"), call.pop("values"), **call)
    assert caught.value.identifier == "eegscan:plot_music_map:" + kind
