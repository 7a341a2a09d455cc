"""The functions for recorded EEG in Python form give the Octave functions'
numbers to the last bit (or the same error), on a cap in an offset head
frame: sphere and BEM heads, grids, referenced lead fields, stores, MUSIC
maps and RAP/TRAP-MUSIC dipoles."""

import numpy as np
import pytest

import eegscan
from conftest import OctaveError, Ref
from fixtures import cap, three_spheres

NEEDED = {"sphere_head", "source_grid", "lead_field", "write_lead_field_store"}
if not NEEDED <= set(eegscan.functions()):
    pytest.skip("this build has not got the head functions", allow_module_level=True)


def needs(name):
    return pytest.mark.skipif(name not in eegscan.functions(),
                              reason="this build has not got {}".format(name))

OFFSET = np.array([0.002, -0.003, 0.04])       # head frame: origin 40 mm below the centre
RNG = np.random.default_rng(7)
ELECTRODES = cap(32, seed=3) * (1 + 0.02 * RNG.standard_normal((32, 1))) + OFFSET
MESHES = three_spheres(1)                      # Fk 1-based, as Octave takes them
MESHES_0 = [m - 1 if k % 2 else m for k, m in enumerate(MESHES)]
FOUR_SHELLS = (np.array([[0.85, 0.87, 0.93, 1.0]]), np.array([[0.33, 1.79, 0.0066, 0.33]]))


def same(python, octave, index=False):
    """Python's value equals Octave's bit for bit; index values are 0-based."""
    python = np.asarray(python, dtype=np.float64)
    octave = np.asarray(octave, dtype=np.float64) - (1 if index else 0)
    return python.size == octave.size and np.array_equal(python.ravel(order="F"), octave.ravel(order="F"),
                                                         equal_nan=True)


def same_struct(python, octave, index_fields=("gridIndex", "peaks", "electrodeTriangle")):
    assert set(python) == set(octave)
    for name, value in octave.items():
        if isinstance(value, str):
            assert python[name] == value, name
        elif isinstance(value, list):
            for p, o in zip(python[name], value):
                assert same(p, o, index=name == "faces"), name
        else:
            assert same(python[name], value, index=name in index_fields), name


@pytest.fixture(scope="module")
def reference(octave, tmp_path_factory):
    """Octave's results of a chain of calls, and the Python form's."""
    folder = tmp_path_factory.mktemp("stores")
    head = eegscan.sphere_head(ELECTRODES)
    grid = eegscan.source_grid(head, 0.012)
    lead = eegscan.lead_field(head, grid)
    moments = np.random.default_rng(5).standard_normal((2, 60))
    data = eegscan.lead_field(head, grid, reference="none")[:, [40, 3 * 150 + 1]] @ moments
    data = data + 0.05 * np.abs(data).max() * np.random.default_rng(6).standard_normal(data.shape)
    noise = np.cov(np.random.default_rng(8).standard_normal((32, 500)))
    calls = [
        ("sphere_head", 1, [ELECTRODES]),
        ("sphere_head", 1, [ELECTRODES, "Centre", OFFSET, "Radius", 0.09]),
        ("source_grid", 1, [Ref(0), 0.012]),
        ("source_grid", 1, [Ref(0), 0.012, "Margin", 0.02]),
        ("lead_field", 1, [Ref(0), Ref(2)]),
        ("lead_field", 1, [Ref(0), Ref(2), "Reference", "none"]),
        ("lead_field", 1, [Ref(0), Ref(2), "Reference", 4]),
        ("write_lead_field_store", 0, [str(folder / "octave.store"), Ref(4)]),
        ("music_scan", 3, [Ref(4), Ref(2), data]),
        ("music_scan", 3, [Ref(6), Ref(2), data, "Reference", 4, "SignalDimension", 2,
                           "NoiseCovariance", noise]),
        ("music_scan", 3, [str(folder / "octave.store"), Ref(2), data, "Epsilon", 0.99]),
        ("music_scan", 3, [Ref(0), Ref(2), data]),
        ("rap_music", 1, [Ref(4), Ref(2), data, 2]),
        ("rap_music", 1, [Ref(4), Ref(2), data, 2, "Method", "trap"]),
        ("bem_head", 1, ["quillet"] + MESHES + [ELECTRODES - OFFSET]),
        ("lead_field", 1, [Ref(14), Ref(2), "Reference", "none"]),
        ("source_grid", 1, [Ref(14), 0.015]),
        ("sphere_head", 1, [ELECTRODES, "Radii", FOUR_SHELLS[0], "Conductivities", FOUR_SHELLS[1]]),
        ("lead_field", 1, [Ref(17), Ref(2)]),
        ("bem_head", 1, [np.array([[0.2, 0.0131, 0.2]])] + MESHES + [ELECTRODES - OFFSET]),
        ("lead_field", 1, [Ref(19), Ref(2), "Reference", "none"]),
        ("rap_music", 1, [Ref(0), Ref(2), data, 2]),
        ("rap_music", 1, [Ref(0), Ref(2), data, 2, "Method", "trap", "Bootstrap", 4]),
    ]
    return dict(octave=octave(calls), head=head, grid=grid, lead=lead, data=data, noise=noise,
                folder=folder)


def test_heads_grids_and_lead_fields(reference):
    want = reference["octave"]
    head, grid = reference["head"], reference["grid"]
    same_struct(head, want[0][0])
    assert head.centre.shape == (3,) and isinstance(head.radius, float)
    same_struct(eegscan.sphere_head(ELECTRODES, centre=OFFSET, radius=0.09), want[1][0])
    assert grid.shape[1] == 3 and same(grid, want[2][0])
    assert same(eegscan.source_grid(head, 0.012, margin=0.02), want[3][0])
    assert same(reference["lead"], want[4][0])
    assert same(eegscan.lead_field(head, grid, reference="none"), want[5][0])
    # Electrode 3 in Python is electrode 4 in Octave.
    assert same(eegscan.lead_field(head, grid, reference=3), want[6][0])


def test_store_is_octaves_byte_for_byte(reference):
    path = reference["folder"] / "python.store"
    eegscan.write_lead_field_store(path, reference["lead"])
    assert path.read_bytes() == (reference["folder"] / "octave.store").read_bytes()


@needs("music_scan")
@pytest.mark.parametrize("case, source, options", [
    (8, "lead", {}),
    (9, "lead3", {"reference": 3, "signal_dim": 2, "noise_cov": "noise"}),
    (10, "store", {"epsilon": 0.99}),
    (11, "head", {}),
])
def test_music_scan(reference, case, source, options):
    head, grid, data = reference["head"], reference["grid"], reference["data"]
    sources = {"lead": reference["lead"], "head": head,
               "lead3": eegscan.lead_field(head, grid, reference=3),
               "store": reference["folder"] / "octave.store"}
    options = {k: reference[v] if v == "noise" else v for k, v in options.items()}
    want = reference["octave"][case]
    if isinstance(want, OctaveError):
        with pytest.raises(eegscan.EegscanError) as raised:
            eegscan.music_scan(sources[source], grid, data, **options)
        assert (raised.value.identifier, str(raised.value)) == (want.identifier, want.message)
        return
    V1, V2, info = eegscan.music_scan(sources[source], grid, data, **options)
    assert V1.shape == V2.shape == (grid.shape[0],)
    assert same(V1, want[0]) and same(V2, want[1])
    assert isinstance(info.signalDimension, int)
    same_struct(info, want[2])


@needs("rap_music")
@pytest.mark.parametrize("case, method", [(12, None), (13, "trap")])
def test_rap_music(reference, case, method):
    dipoles = eegscan.rap_music(reference["lead"], reference["grid"], reference["data"], 2,
                                method=method)
    want = reference["octave"][case][0]
    assert len(dipoles) == len(want) == 2
    for python, octave in zip(dipoles, want):
        same_struct(python, octave)
        assert np.array_equal(reference["grid"][python.gridIndex], python.position)


@needs("rap_music")
@pytest.mark.parametrize("case, options", [(21, {}), (22, {"method": "trap", "bootstrap": 4})])
def test_rap_music_refined(reference, case, options):
    """A head source: dipoles between the grid points with their uncertainty,
    Octave's to the bit; refine=False keeps the grid points."""
    head, grid, data = reference["head"], reference["grid"], reference["data"]
    dipoles = eegscan.rap_music(head, grid, data, 2, **options)
    want = reference["octave"][case][0]
    for python, octave in zip(dipoles, want):
        same_struct(python, octave)
        assert python.positionCovariance.shape == python.position95.shape == (3, 3)
        assert np.all(np.isfinite(python.positionCovariance))
    on_grid = eegscan.rap_music(head, grid, data, 2, refine=False, method=options.get("method"))
    for dipole in on_grid:
        assert np.array_equal(grid[dipole.gridIndex], dipole.position)
        assert np.all(np.isnan(dipole.positionCovariance))


@needs("refine_peaks")
def test_refined_peaks(reference):
    """music_scan's refined peaks are refine_peaks' of the same rows, and
    refine=False leaves the fields empty."""
    head, grid, data = reference["head"], reference["grid"], reference["data"]
    V1, _, info = eegscan.music_scan(head, grid, data, signal_dim=2)
    rows = info.peaks[:2]
    assert info.refinedPositions.shape == info.refinedOrientations.shape == (len(rows), 3)
    assert info.refinedV1.shape == (len(rows),)
    assert np.all(info.refinedV1 >= V1[rows] * (1 - 1e-9))
    positions, orientations, values = eegscan.refine_peaks(head, grid, data, rows, signal_dim=2)
    assert np.array_equal(positions, info.refinedPositions)
    assert np.array_equal(orientations, info.refinedOrientations)
    assert np.array_equal(values, info.refinedV1)
    _, _, plain = eegscan.music_scan(head, grid, data, signal_dim=2, refine=False)
    assert plain.refinedPositions.shape == (0, 3) and plain.refinedV1.shape == (0,)
    with pytest.raises(eegscan.EegscanError) as raised:
        eegscan.refine_peaks(head, grid, data, [len(grid)])
    assert raised.value.identifier == "eegscan:refine_peaks:badIndex"


@needs("bem_head")
def test_bem_head_and_its_lead_field(reference):
    want = reference["octave"]
    head = eegscan.bem_head("quillet", *MESHES_0, ELECTRODES - OFFSET)
    same_struct(head, want[14][0])
    assert same(eegscan.lead_field(head, reference["grid"], reference="none"), want[15][0])
    assert same(eegscan.source_grid(head, 0.015), want[16][0])


def test_shells_and_conductivities(reference):
    """radii= and conductivities= are Octave's 'Radii' and 'Conductivities'."""
    want = reference["octave"]
    radii, sigma = (list(v.ravel()) for v in FOUR_SHELLS)
    head = eegscan.sphere_head(ELECTRODES, radii=radii, conductivities=sigma)
    same_struct(head, want[17][0])
    assert head.shellRadii.shape == (4,)
    assert same(eegscan.lead_field(head, reference["grid"]), want[18][0])
    assert not same(want[18][0], want[4][0])
    # One shell: the struct holds scalars and still reads back.
    one = eegscan.sphere_head(ELECTRODES, radii=1, conductivities=0.33)
    assert eegscan.lead_field(one, reference["grid"][:3]).shape == (32, 9)
    with pytest.raises(eegscan.EegscanError):
        eegscan.sphere_head(ELECTRODES, radii=[0.9, 0.8, 1.0], conductivities=[1, 1, 1])


@needs("bem_head")
def test_bem_head_takes_three_conductivities(reference):
    """[brain skull scalp] equal to quillet's numbers: quillet's lead fields."""
    want = reference["octave"]
    head = eegscan.bem_head([0.2, 0.0131, 0.2], *MESHES_0, ELECTRODES - OFFSET)
    same_struct(head, want[19][0])
    assert same(eegscan.lead_field(head, reference["grid"], reference="none"), want[15][0])
    assert same(want[20][0], want[15][0])


def test_unknown_option_is_a_type_error():
    with pytest.raises(TypeError):
        eegscan.lead_field({}, np.zeros((1, 3)), referenc="none")
