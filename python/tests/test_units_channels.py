"""Units and channels from Python: unit= and labels= of the heads, channels=
and exclude= of the scans, and a dipole's vectors as (3,) arrays.

- the same study in m and in mm gives the same dipoles (positions 1000
  times apart, moments equal in A.m);
- shuffled rows, an extra EOG row and a bad channel give the dipoles of the
  clean data on the head without that channel, to the bit.
"""

import numpy as np
import pytest

import eegscan
from fixtures import cap

if not {"sphere_head", "rap_music", "music_scan"} <= set(eegscan.functions()):
    pytest.skip("this build has not got the scans of recorded data", allow_module_level=True)

N = 32
ELECTRODES = cap(N, seed=4) + np.array([0.0, 0.0, 0.04])
LABELS = ["E{}".format(k + 1) for k in range(N)]
BAD = 6


@pytest.fixture(scope="module")
def study():
    head = eegscan.sphere_head(ELECTRODES, unit="m", labels=LABELS)
    grid = eegscan.source_grid(head, 0.01)
    rng = np.random.default_rng(11)
    lead = eegscan.lead_field(head, grid, reference="none")
    columns = [3 * 40, 3 * (len(grid) - 60) + 2]
    moments = 1e-8 * rng.standard_normal((2, 120))
    data = lead[:, columns] @ moments
    data = data + 0.05 * np.abs(data).max() * rng.standard_normal(data.shape)
    return dict(head=head, grid=grid, data=data)


def test_head_keeps_unit_and_labels(study):
    head = study["head"]
    assert head.unit == "m" and head.labels == LABELS
    grid, info = eegscan.source_grid(head, 0.01, info=True)
    assert info.unit == "m" and info.spacing == 0.01 and np.array_equal(grid, study["grid"])
    assert eegscan.sphere_head(ELECTRODES).labels == []


@pytest.mark.parametrize("unit, scale", [("m", 1.0), ("cm", 100.0), ("mm", 1000.0)])
def test_same_dipoles_in_every_unit(study, unit, scale):
    want = eegscan.rap_music(study["head"], study["grid"], study["data"], 2, refine=False)
    head = eegscan.sphere_head(scale * ELECTRODES, unit=unit)
    found = eegscan.rap_music(head, scale * study["grid"], study["data"], 2, refine=False)
    for python, wanted in zip(found, want):
        assert python.gridIndex == wanted.gridIndex and python.unit == unit
        np.testing.assert_allclose(python.position, scale * wanted.position, rtol=1e-12)
        np.testing.assert_allclose(python.moment, wanted.moment, rtol=1e-8)
        assert python.position.shape == python.orientation.shape == (3,)
    V1, _, info = eegscan.music_scan(head, scale * study["grid"], study["data"])
    assert info.unit == unit and info.orientation.shape == (len(study["grid"]), 3)


def test_channels_by_label(study):
    head, grid, data = study["head"], study["grid"], study["data"]
    kept = [k for k in range(N) if k != BAD]
    clean = eegscan.Struct(head)
    clean["electrodes"] = head.electrodes[kept]
    clean["labels"] = [LABELS[k] for k in kept]
    want = eegscan.rap_music(clean, grid, data[kept], 2)
    rng = np.random.default_rng(3)
    broken = data.copy()
    broken[BAD] = 1e-3 * rng.standard_normal(data.shape[1])
    shuffle = rng.permutation(N)
    eog = 1e-4 * rng.standard_normal((1, data.shape[1]))
    cases = [
        (broken, dict(exclude="E7")),
        (broken[shuffle], dict(channels=[LABELS[k] for k in shuffle], exclude=["e7"])),
        (np.vstack([eog, broken[shuffle]]),
         dict(channels=["HEOG"] + [LABELS[k].lower() for k in shuffle], exclude=("E7",))),
    ]
    for rows, options in cases:
        found = eegscan.rap_music(head, grid, rows, 2, **options)
        for python, wanted in zip(found, want):
            assert np.array_equal(python.position, wanted.position), options
            assert np.array_equal(python.moment, wanted.moment), options
            assert python.leadField.shape == (N - 1,)


def test_channel_errors(study):
    head, grid, data = study["head"], study["grid"], study["data"]
    with pytest.raises(eegscan.InputError, match="E1") as raised:
        eegscan.music_scan(head, grid, data[1:], channels=LABELS[1:])
    assert raised.value.identifier == "eegscan:music_scan:badInput"
    lead = eegscan.lead_field(head, grid[:5])
    with pytest.raises(eegscan.InputError) as raised:
        eegscan.music_scan(lead, grid[:5], data, channels=LABELS)
    assert raised.value.identifier == "eegscan:music_scan:badOption"
    with pytest.raises(TypeError):
        eegscan.music_scan(head, grid, data, channels="E1")
    with pytest.raises(eegscan.InputError) as raised:
        eegscan.sphere_head(ELECTRODES, unit="km")
    assert raised.value.identifier == "eegscan:sphere_head:badOption"
