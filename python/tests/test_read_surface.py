"""read_surface from Python: the same reader as Octave's, so the same
surfaces and errors, faces 0-based int64; FreeSurfer surfaces written by
MNE-Python read back to the bit; bem_head taking MNE-Python's BEM surface
dicts (built here, and from mne.make_bem_model when MNE is installed)."""

import base64
import os
import struct

import numpy as np
import pytest

import eegscan
from eegscan import errors
from fixtures import cap, icosphere, three_spheres

if "read_surface" not in eegscan.functions():
    pytest.skip("this build has not got read_surface", allow_module_level=True)

# An icosphere of 90 mm with coordinates exact in float32, so that every
# format holds them to the bit.
_V, _F1 = icosphere(1, 90.0)
V = _V.astype(np.float32).astype(np.float64)
F = (_F1 - 1).astype(np.int64)


def write_freesurfer(path, V, F):
    with open(path, "wb") as out:
        out.write(b"\xff\xff\xfecreated by test_read_surface\n\n")
        out.write(struct.pack(">2i", len(V), len(F)))
        out.write(V.astype(">f4").tobytes() + F.astype(">i4").tobytes())


def write_gifti(path, V, F):
    def array(intent, dtype, values, code):
        data = base64.b64encode(values.astype(code).tobytes()).decode("ascii")
        return ('<DataArray Intent="{}" DataType="{}" ArrayIndexingOrder="RowMajorOrder" '
                'Dimensionality="2" Dim0="{}" Dim1="3" Encoding="Base64Binary" '
                'Endian="LittleEndian" ExternalFileName="" ExternalFileOffset="">'
                '<Data>{}</Data></DataArray>\n').format(intent, dtype, len(values), data)
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<GIFTI Version="1.0" NumberOfDataArrays="2">\n'
                  + array("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", V, "<f4")
                  + array("NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32", F, "<i4") + "</GIFTI>\n")


def write_off(path, V, F):
    with open(path, "w") as out:
        out.write("OFF\n{} {} 0\n".format(len(V), len(F)))
        out.writelines("{!r} {!r} {!r}\n".format(*v) for v in V)
        out.writelines("3 {} {} {}\n".format(*f) for f in F)


def write_binary_stl(path, V, F):
    with open(path, "wb") as out:
        out.write(b"solid binary".ljust(80) + struct.pack("<I", len(F)))
        for f in F:
            out.write(np.concatenate([np.zeros(3), V[f].ravel()]).astype("<f4").tobytes() + b"\0\0")


def write_tri(path, V, F):
    with open(path, "w") as out:
        out.write("{}\n".format(len(V)))
        out.writelines("{!r} {!r} {!r}\n".format(*v) for v in V)
        out.write("{}\n".format(len(F)))
        out.writelines("{} {} {}\n".format(*(f + 1)) for f in F)


WRITERS = {"lh.surf": write_freesurfer, "mesh.gii": write_gifti, "mesh.off": write_off,
           "mesh.stl": write_binary_stl, "mesh.tri": write_tri}


def test_formats_read_back_to_the_bit_as_octave_reads_them(octave, tmp_path):
    paths = []
    for name, write in WRITERS.items():
        write(tmp_path / name, V, F)
        paths.append(str(tmp_path / name))
    expected = octave([("read_surface", 2, [path]) for path in paths])
    for path, (octaveV, octaveF) in zip(paths, expected):
        V2, F2 = eegscan.read_surface(path)
        assert F2.dtype == np.int64 and V2.dtype == np.float64 and V2.shape == V.shape, path
        if path.endswith(".stl"):
            # No vertex numbers in STL: the same corners, coincident ones merged.
            np.testing.assert_array_equal(V2[F2], V[F], err_msg=path)
        else:
            np.testing.assert_array_equal(V2, V, err_msg=path)
            np.testing.assert_array_equal(F2, F, err_msg=path)
        np.testing.assert_array_equal(V2, np.reshape(octaveV, (-1, 3)), err_msg=path)
        np.testing.assert_array_equal(F2 + 1, np.reshape(octaveF, (-1, 3)), err_msg=path)
    V2, F2 = eegscan.read_surface(tmp_path / "mesh.off")  # a PathLike
    np.testing.assert_array_equal(F2, F)


def test_bad_files_raise_file_errors(tmp_path):
    good = tmp_path / "mesh.off"
    write_off(good, V, F)
    truncated = tmp_path / "truncated.surf"
    write_freesurfer(truncated, V, F)
    with open(truncated, "r+b") as out:
        out.truncate(100)
    fifo = tmp_path / "fifo.surf"
    os.mkfifo(fifo)
    cases = [
        (truncated, "byte 33: the header counts 42 vertices and 80 triangles"),
        (str(good) + "\0.tri", "NUL"),
        (fifo, "FIFO"),
        ("/dev/zero", "character device"),
        (tmp_path, "folder"),
        (str(tmp_path / "mesh\udce9.off"), "not valid Unicode"),
        (tmp_path / "none.off", "no such file"),
    ]
    for path, why in cases:
        with pytest.raises(errors.FileError, match=why) as raised:
            eegscan.read_surface(path)
        assert raised.value.identifier == "eegscan:read_surface:file"
    V2, F2 = eegscan.read_surface(os.fsencode(good))
    np.testing.assert_array_equal(F2, F)


def test_freesurfer_surface_written_by_mne_reads_back_to_the_bit(tmp_path):
    mne = pytest.importorskip("mne")
    coords = _V * 1.01  # not exact in float32: the file holds them rounded
    mne.write_surface(str(tmp_path / "inner_skull.surf"), coords, F, create_stamp="eegscan test",
                      overwrite=True)
    V2, F2 = eegscan.read_surface(tmp_path / "inner_skull.surf")
    np.testing.assert_array_equal(V2, coords.astype(np.float32).astype(np.float64))
    np.testing.assert_array_equal(F2, F)
    theirs, their_faces = mne.read_surface(str(tmp_path / "inner_skull.surf"))
    np.testing.assert_array_equal(V2, theirs)
    np.testing.assert_array_equal(F2, their_faces)


def mne_dicts(meshes, ids=(4, 3, 1)):
    """Surfaces as MNE-Python's readers give them: rr in m, tris 0-based,
    id and sigma, outermost first."""
    return [{"rr": meshes[2 * k], "tris": (meshes[2 * k + 1] - 1).astype(">i4"), "id": ids[k],
             "ntri": len(meshes[2 * k + 1]), "np": len(meshes[2 * k]), "sigma": 0.3, "coord_frame": 5}
            for k in range(3)]


@pytest.mark.skipif("bem_head" not in eegscan.functions(), reason="this build has not got bem_head")
def test_bem_head_takes_mne_surface_dicts():
    meshes = three_spheres(1)
    zero_based = [m - 1 if k % 2 else m for k, m in enumerate(meshes)]
    electrodes = cap(16, seed=3)
    reference = eegscan.bem_head("quillet", *zero_based, electrodes)
    dicts = mne_dicts(meshes)
    without_ids = [{key: value for key, value in d.items() if key != "id"} for d in dicts]
    forms = {
        "a list of three dicts": (dicts,),
        "a list in another order, placed by id": (dicts[::-1],),
        "a list without ids, outermost first": (without_ids,),
        "a dict per surface": tuple(dicts),
        "dicts and arrays mixed": (dicts[0], zero_based[2], zero_based[3], dicts[2]),
        "a conductor model": ({"surfs": dicts, "is_sphere": False},),
    }
    for name, surfaces in forms.items():
        head = eegscan.bem_head("quillet", *surfaces, electrodes)
        if name == "a list of three dicts":
            head = eegscan.bem_head("quillet", *surfaces, electrodes=electrodes)
        if name == "dicts and arrays mixed":
            head = eegscan.bem_head("quillet", dicts[0], V2=zero_based[2], F2=zero_based[3],
                                    V3=dicts[2]["rr"], F3=dicts[2]["tris"], electrodes=electrodes)
        for field in ("electrodes", "electrodeTriangle", "B3"):
            if field in reference:
                np.testing.assert_array_equal(head[field], reference[field], err_msg=name)
    wrong = [
        ((dicts[2], dicts[1], dicts[0]), errors.InputError, "surface 1 is the inner skull"),
        (([dicts[0], dicts[1], {"rr": meshes[4]}],), errors.InputError, "without 'tris'"),
        (([dicts[0], dicts[1]],), errors.UsageError, "the list holds 2"),
        ((dicts[0], dicts[1]), errors.UsageError, "usage"),
        (([dict(d, id=2) for d in dicts],), errors.InputError, "ids are"),
    ]
    for surfaces, kind, why in wrong:
        with pytest.raises(kind, match=why):
            eegscan.bem_head("quillet", *surfaces, electrodes)


@pytest.mark.skipif("bem_head" not in eegscan.functions(), reason="this build has not got bem_head")
def test_bem_head_takes_an_mne_bem_model(tmp_path):
    mne = pytest.importorskip("mne")
    # A subject whose bem/ folder holds three icospheres in mm, written by
    # MNE; its model's surfaces in m, read by MNE.
    bem = tmp_path / "sphere" / "bem"
    bem.mkdir(parents=True)
    meshes = three_spheres(1, radius=90.0)
    for k, name in enumerate(("outer_skin", "outer_skull", "inner_skull")):
        mne.write_surface(str(bem / (name + ".surf")), meshes[2 * k], meshes[2 * k + 1] - 1,
                          overwrite=True)
    model = mne.make_bem_model("sphere", ico=None, conductivity=(0.33, 0.0042, 0.33),
                               subjects_dir=str(tmp_path), verbose=False)
    # The same surfaces read by eegscan from the files, in m.
    arrays = []
    for name in ("outer_skin", "outer_skull", "inner_skull"):
        Vk, Fk = eegscan.read_surface(bem / (name + ".surf"))
        arrays += [Vk / 1000.0, Fk]
    for k, surface in enumerate(model):
        np.testing.assert_allclose(surface["rr"], arrays[2 * k], rtol=0, atol=1e-9)
        np.testing.assert_array_equal(surface["tris"], arrays[2 * k + 1])
    electrodes = cap(16, seed=3)
    head = eegscan.bem_head([0.33, 0.0042, 0.33], model, electrodes)
    same = eegscan.bem_head([0.33, 0.0042, 0.33], *[np.asarray(s[key], dtype=np.float64)
                                                    for s in model for key in ("rr", "tris")],
                            electrodes)
    np.testing.assert_array_equal(head.electrodes, same.electrodes)
    # On the scalp (radius 90 mm; its flat triangles reach 4.6 mm in), outside
    # the outer skull (81 mm).
    radii = np.linalg.norm(head.electrodes, axis=1)
    assert np.all((radii > 0.082) & (radii < 0.0900001)), radii
