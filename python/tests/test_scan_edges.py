"""The scans of recorded EEG at the numerical edges, from Python: data of any
finite scale (up to 1e300, which Python users reach) give the map of data
near 1, a point without lead field has V1 = V2 = 0, 'demean' is a keyword,
and what has no answer raises the binding's error with its identifier."""

import numpy as np
import pytest

import eegscan
from fixtures import cap, dipole_data, lattice

if not {"music_scan", "rap_music", "sphere_head", "lead_field"} <= set(eegscan.functions()):
    pytest.skip("this build has not got the scans of recorded EEG", allow_module_level=True)

ELECTRODES = cap(12, seed=4)
GRID = lattice(0.02, 0.06)
LEAD = eegscan.lead_field(eegscan.sphere_head(ELECTRODES), GRID, reference="none")
DATA = dipole_data(LEAD[:, 3 * 20:3 * 21])
DATA = DATA / np.abs(DATA).max()


@pytest.mark.parametrize("scale", [1e-200, 1e-80, 1e80, 1e200, 1e300])
def test_scale_does_not_change_the_map(scale):
    base = eegscan.music_scan(LEAD, GRID, DATA)
    scaled = eegscan.music_scan(LEAD, GRID, scale * DATA)
    assert np.all(np.isfinite(scaled.V1))
    np.testing.assert_allclose(scaled.V1, base.V1, rtol=1e-9)
    np.testing.assert_array_equal(scaled.info["peaks"], base.info["peaks"])
    base_dipole, = eegscan.rap_music(LEAD, GRID, DATA, 1)
    dipole, = eegscan.rap_music(LEAD, GRID, scale * DATA, 1)
    assert dipole["gridIndex"] == base_dipole["gridIndex"]
    np.testing.assert_allclose(dipole["moment"] / scale, base_dipole["moment"], rtol=1e-9)


def test_a_point_without_lead_field_has_no_sensitivity():
    lead = LEAD.copy()
    lead[:, 3 * 4:3 * 5] = 0
    scan = eegscan.music_scan(lead, GRID, DATA, demean=False)
    assert scan.V1[4] == 0 and scan.V2[4] == 0
    assert np.all(np.isfinite(scan.V1))


@pytest.mark.parametrize("call, kind", [
    (lambda: eegscan.music_scan(LEAD, GRID, DATA, epsilon=1), "badOption"),
    (lambda: eegscan.music_scan(LEAD, GRID, np.tile(DATA[:1], (12, 1))), "badInput"),
    (lambda: eegscan.rap_music(0 * LEAD, GRID, DATA, 1), "badInput"),
    (lambda: eegscan.music_scan(LEAD, GRID, DATA, noise_cov=1e-300 * np.eye(12)), None),
    (lambda: eegscan.lead_field(eegscan.sphere_head(ELECTRODES), 1.2 * ELECTRODES[:1]),
     "badInput"),
])
def test_what_has_no_answer_is_refused(call, kind):
    if kind is None:
        assert np.all(np.isfinite(call().V1))
        return
    with pytest.raises(eegscan.errors.EegscanError) as raised:
        call()
    assert raised.value.kind == kind
