"""Figures in Python: plot_music_map, the figure of Octave's plot_music_map
drawn with matplotlib.

The same panels and marks as in Octave: a row of three slices (axial seen
from above, coronal seen from behind, sagittal seen from the right) through
'point' and through each dipole, or one row of maximum-intensity
projections; one colour bar naming V1 and V2 in words; lengths drawn in mm.
matplotlib (Debian's python3-matplotlib) is needed only here and drawn
with its Agg canvas, so no display is needed; a file is written through the
toolkit's safe writer, the one Octave's figure and the stores use.
"""

import io
import numbers
import os

import numpy as np

from . import _eegscan
from .errors import ArgumentTypeError, error_for

_FUNCTION = "plot_music_map"
_UNITS = {"m": 1000.0, "cm": 10.0, "mm": 1.0}
# Panel: name, the axis normal to it, its horizontal and vertical axes.
_PANELS = (("axial", 2, 0, 1), ("coronal", 1, 0, 2), ("sagittal", 0, 1, 2))
_LETTERS = "xyz"


def plot_music_map(grid, values, *, file=None, point=None, scale="log", label="V1", title=None,
                   head=None, sources=None, dipoles=None, units=None, projection=False):
    """Draws a map over a source grid as Octave's plot_music_map does.

    grid (nPoints, 3) points of a cubic lattice (as source_grid returns
    them) and values (nPoints,), e.g. V1 of music_scan. Keywords as
    Octave's options: point (3,), scale 'log' or 'linear', label (the
    quantity; 'V1' and 'V2' said in words), title, head (a sphere_head or
    bem_head Struct; its unit field, when it names one, is the unit of
    every length), sources (n, 3), dipoles (rap_music's list: position and
    orientation of each, as keys or attributes), units 'm' (default), 'cm'
    or 'mm', projection (True: maximum-intensity projections). file: a PNG
    to write (1500 pixels wide, 560 high for one row and 480 more per
    further row), complete or not at all, FIFOs, devices, folders and
    write-protected files refused.

    Returns the matplotlib Figure (not shown anywhere; drawn by Agg).
    Errors: eegscan:plot_music_map:<kind> as in Octave (InputError for
    badInput, badShape, badOption; FileError for file).
    """
    grid, values, options = _check_arguments(grid, values, point, scale, label, title, head,
                                              sources, dipoles, units, projection, file)
    unit_scale = _unit_scale(grid, options)
    grid = grid * unit_scale
    spacing, origin = _lattice(grid)
    shown, limits = _colour_values(values, options["scale"])
    marks = _marks(options, unit_scale)
    planes, captions = _rows(grid, values, options, marks, spacing, origin)
    low, high = _extent(grid, marks, spacing)
    layout = _layout(len(planes), high - low)
    figure = _draw(grid, shown, limits, spacing, origin, planes, captions, low, high,
                   max(10.0, 1.5 * spacing), marks, options, layout)
    if file is not None:
        _write_png(figure, options["file"])
    return figure


def _fail(kind, message, *arguments):
    return error_for(_FUNCTION, "eegscan:{}:{}".format(_FUNCTION, kind),
                     message.format(*arguments) if arguments else message)


def _is_number(value):
    return isinstance(value, (numbers.Real, np.floating, np.integer)) and \
        not isinstance(value, (bool, np.bool_))


def _real_array(value, what, kind="badInput"):
    try:
        array = np.asarray(value)
    except (TypeError, ValueError) as error:
        raise _fail(kind, "{} must be a real numeric array", what) from error
    if array.dtype.kind not in "iuf":
        raise _fail(kind, "{} must be a real numeric array", what)
    return array.astype(np.float64)


def _field(item, name):
    """A field of a Struct, a dict or an object (MNE's, say)."""
    if isinstance(item, dict):
        if name not in item:
            raise KeyError(name)
        return item[name]
    if not hasattr(item, name):
        raise KeyError(name)
    return getattr(item, name)


def _check_arguments(grid, values, point, scale, label, title, head, sources, dipoles, units,
                     projection, file):
    grid = _real_array(grid, "grid")
    if grid.ndim != 2 or grid.shape[1] != 3:
        raise _fail("badShape", "grid must be nPoints x 3 (one point per row), not {}",
                    " x ".join(str(d) for d in grid.shape))
    if grid.shape[0] == 0 or not np.all(np.isfinite(grid)):
        raise _fail("badInput", "grid must hold at least one point, all finite")
    values = _real_array(values, "values")
    if values.size != grid.shape[0] or (values.ndim > 1 and sorted(values.shape)[-2] != 1):
        raise _fail("badInput", "values must be a real vector of {} values, one per grid point",
                    grid.shape[0])
    options = {"scale": scale, "label": label, "title": title or "", "projection": bool(projection),
               "units": units or "m", "unitGiven": units is not None, "point": None,
               "sources": np.zeros((0, 3)), "dipoles": [], "head": None, "file": None}
    if not isinstance(scale, str) or scale.lower() not in ("log", "linear"):
        raise _fail("badOption", "'Scale' must be 'log' or 'linear'")
    options["scale"] = scale.lower()
    for name, text in (("Label", label), ("Title", options["title"])):
        if not isinstance(text, str):
            raise _fail("badOption", "'{}' must be a character row", name)
    if units is not None and (not isinstance(units, str) or units.lower() not in _UNITS):
        raise _fail("badOption", "'Units' must be 'm', 'cm' or 'mm'")
    options["units"] = options["units"].lower()
    if not isinstance(projection, (bool, np.bool_)) and projection not in (0, 1):
        raise _fail("badOption", "'Projection' must be true or false")
    if point is not None:
        point = _real_array(point, "'Point'", "badShape").reshape(-1)
        if point.size != 3 or not np.all(np.isfinite(point)):
            raise _fail("badShape", "'Point' must be a finite 1 x 3 point")
        if options["projection"]:
            raise _fail("badOption", "'Point' chooses slices, which a 'Projection' has none of")
        options["point"] = point
    if sources is not None:
        sources = _real_array(sources, "'Sources'", "badShape")
        if sources.size and (sources.ndim != 2 or sources.shape[1] != 3):
            raise _fail("badShape", "'Sources' must be n x 3, one position per row")
        options["sources"] = sources.reshape(-1, 3)
    if dipoles is not None:
        if isinstance(dipoles, dict) or hasattr(dipoles, "position"):
            dipoles = [dipoles]
        checked = []
        for k, dipole in enumerate(dipoles, 1):
            try:
                position = _real_array(_field(dipole, "position"), "position", "badShape").reshape(-1)
                orientation = _real_array(_field(dipole, "orientation"), "orientation",
                                          "badShape").reshape(-1)
            except KeyError:
                raise _fail("badInput", "'Dipoles' must be a struct array with fields position and "
                            "orientation") from None
            if position.size != 3 or orientation.size != 3:
                raise _fail("badShape", "dipole {}: position and orientation must be 1 x 3", k)
            if not np.all(np.isfinite(position)):
                raise _fail("badInput", "dipole {}: its position must be finite", k)
            checked.append((position, orientation))
        options["dipoles"] = checked
    if head is not None:
        options["head"] = _check_head(head)
    if file is not None:
        if not isinstance(file, (str, bytes, os.PathLike)):
            raise ArgumentTypeError("'File' must be a path", "eegscan:plot_music_map:badOption",
                                    _FUNCTION)
        options["file"] = os.fsdecode(os.fspath(file))
    return grid, values.reshape(-1), options


def _check_head(head):
    if not isinstance(head, dict) or head.get("kind") not in ("sphere", "bem"):
        raise _fail("badInput", "'Head' must be a sphere_head or bem_head struct (field kind "
                    "'sphere' or 'bem')")
    unit = head.get("unit", "")
    if unit is None:
        unit = ""
    if not isinstance(unit, str) or unit not in ("m", "cm", "mm", ""):
        raise _fail("badInput", "the head's unit must be 'm', 'cm', 'mm' or '' (not known)")
    checked = {"kind": head["kind"], "unit": unit}
    electrodes = _real_array(head.get("electrodes", np.zeros((0, 3))), "electrodes", "badShape")
    if electrodes.size and (electrodes.ndim != 2 or electrodes.shape[1] != 3):
        raise _fail("badShape", "the head's electrodes must be nE x 3, one per row")
    checked["electrodes"] = electrodes.reshape(-1, 3)
    if head["kind"] == "sphere":
        if "centre" not in head or "radius" not in head:
            raise _fail("badInput", "a sphere head needs the fields centre and radius")
        centre = _real_array(head["centre"], "centre", "badShape").reshape(-1)
        radius = _real_array(head["radius"], "radius", "badShape").reshape(-1)
        if centre.size != 3 or radius.size != 1 or not radius[0] > 0:
            raise _fail("badShape", "a sphere head's centre must be 1 x 3 and its radius a positive "
                        "scalar")
        checked["centre"], checked["radius"] = centre, float(radius[0])
    else:
        vertices, faces = head.get("vertices"), head.get("faces")
        if not isinstance(vertices, (list, tuple)) or not isinstance(faces, (list, tuple)) or \
                len(vertices) != len(faces):
            raise _fail("badInput", "a BEM head needs the fields vertices and faces, cells of the "
                        "same size")
        surfaces = []
        for s, (V, F) in enumerate(zip(vertices, faces), 1):
            V = _real_array(V, "vertices", "badShape")
            F = _real_array(F, "faces", "badShape")
            if V.ndim != 2 or V.shape[1] != 3 or F.ndim != 2 or F.shape[1] != 3 or \
                    np.any((F < 0) | (F >= len(V)) | (F != np.round(F))):
                raise _fail("badShape", "BEM surface {}: vertices must be n x 3 and faces m x 3 "
                            "0-based row numbers of them", s)
            surfaces.append((V, F.astype(np.int64)))
        checked["surfaces"] = surfaces
    return checked


def _unit_scale(grid, options):
    """Millimetres per unit: the head's unit when it names one, else
    'Units'. A grid of more than one point whose bounding box's largest
    side is over 1 m or under 1 cm in that unit is no head's grid."""
    unit = options["units"]
    head = options["head"]
    if head is not None and head["unit"]:
        if options["unitGiven"] and head["unit"] != unit:
            raise _fail("badInput", "the head is in {} but 'Units' says {}", head["unit"], unit)
        unit = head["unit"]
    scale = _UNITS[unit]
    side = float(np.max(grid.max(axis=0) - grid.min(axis=0))) * scale / 1000.0
    if len(grid) > 1 and (side > 1 or side < 0.01):
        raise _fail("badInput", "the grid spans {:g} {} ({:g} m), which no head's grid does "
                    "(1 cm .. 1 m): give its unit ('Units' 'm', 'cm' or 'mm', or a head with "
                    "field unit)", side * 1000.0 / scale, unit, side)
    return scale


def _lattice(grid):
    """The lattice spacing and origin (mm); a grid off a cubic lattice or
    of over 2^22 cells in a slice is refused."""
    extent = float(np.max(grid.max(axis=0) - grid.min(axis=0)))
    spacing = np.inf
    for axis in range(3):
        steps = np.diff(np.sort(grid[:, axis]))
        steps = steps[steps > 1e-6 * extent]
        if steps.size:
            spacing = min(spacing, float(steps.min()))
    if not np.isfinite(spacing):
        spacing = 5.0
    origin = grid.min(axis=0)
    scaled = (grid - origin) / spacing
    if np.any(np.abs(scaled - np.round(scaled)) > 1e-6):
        raise _fail("badInput", "the grid points are not on a cubic lattice (as source_grid makes "
                    "them) of spacing {:g} mm", spacing)
    cells = np.round(scaled.max(axis=0)) + 1
    if max(cells[0] * cells[1], cells[0] * cells[2], cells[1] * cells[2]) > 2 ** 22:
        raise _fail("badInput", "the grid spans {:g} x {:g} x {:g} lattice cells of {:g} mm: too "
                    "many to draw as slices", *cells, spacing)
    return spacing, origin


def _colour_values(values, scale):
    shown = values.astype(np.float64).copy()
    if scale == "log":
        with np.errstate(divide="ignore", invalid="ignore"):
            shown[~(shown > 0)] = np.nan
            shown = np.log10(shown)
    shown[~np.isfinite(shown)] = np.nan
    finite = shown[~np.isnan(shown)]
    limits = np.array([finite.min(), finite.max()]) if finite.size else np.array([0.0, 1.0])
    if limits[1] <= limits[0]:
        limits = limits + [-0.5, 0.5]
    return shown, limits


def _marks(options, scale):
    head = options["head"]
    marks = {"scale": scale, "sphere": None, "surfaces": [], "electrodes": np.zeros((0, 3)),
             "sources": options["sources"] * scale}
    if head is not None:
        marks["electrodes"] = head["electrodes"] * scale
        if head["kind"] == "sphere":
            marks["sphere"] = (head["centre"] * scale, head["radius"] * scale)
        else:
            marks["surfaces"] = [(V * scale, F) for V, F in head["surfaces"]]
    positions = [p * scale for p, _ in options["dipoles"]]
    orientations = [o / max(np.linalg.norm(o), np.finfo(float).tiny) for _, o in options["dipoles"]]
    marks["positions"] = np.array(positions).reshape(-1, 3)
    marks["orientations"] = np.array(orientations).reshape(-1, 3)
    return marks


def _where(point):
    return "({:.1f}, {:.1f}, {:.1f}) mm".format(*(np.round(10 * np.asarray(point)) / 10 + 0.0))


def _rows(grid, values, options, marks, spacing, origin):
    """The planes of each row (mm) and its caption: 'point', then each
    dipole; else the largest value. A projection has one row, no planes."""
    if options["projection"]:
        return np.full((1, 3), np.nan), [
            "maximum-intensity projection: the largest value along the line of sight"]
    top = grid.max(axis=0)
    planes, captions = [], []
    if options["point"] is not None:
        point = options["point"] * marks["scale"]
        plane = origin + spacing * np.round((point - origin) / spacing)
        if np.any((plane < origin - spacing / 2) | (plane > top + spacing / 2)):
            raise _fail("badInput", "'Point' ({:g}, {:g}, {:g}) mm lies outside the grid, which "
                        "spans x {:g} .. {:g}, y {:g} .. {:g}, z {:g} .. {:g} mm", *point,
                        *np.column_stack([origin, top]).ravel())
        planes.append(plane)
        captions.append("slices through " + _where(point))
    for k, point in enumerate(marks["positions"], 1):
        plane = origin + spacing * np.round((point - origin) / spacing)
        planes.append(np.minimum(np.maximum(plane, origin), top))
        captions.append("dipole {} at {}".format(k, _where(point)))
    if not planes:
        ranked = np.where(np.isnan(values), -np.inf, values)
        best = int(np.argmax(ranked))
        planes.append(grid[best])
        captions.append("slices through the largest value, at " + _where(grid[best]))
    return np.array(planes), captions


def _extent(grid, marks, spacing):
    everything = [grid, marks["electrodes"], marks["sources"], marks["positions"]]
    if marks["sphere"] is not None:
        centre, radius = marks["sphere"]
        everything += [centre - radius, centre + radius]
    everything += [V for V, _ in marks["surfaces"]]
    everything = np.vstack([np.reshape(e, (-1, 3)) for e in everything])
    margin = max(5.0, spacing)
    return everything.min(axis=0) - margin, everything.max(axis=0) + margin


def _layout(n_rows, widths):
    """Octave's map_layout: rows of equal height with room for their labels."""
    width, banner, row_height, axes_height, below, key_height = 1500, 35, 480, 352, 58, 45
    height = banner + n_rows * row_height + key_height
    pairs = ((0, 1), (0, 2), (1, 2))
    panel_widths = [min(370.0, axes_height * widths[a] / widths[b]) for a, b in pairs]
    normal = lambda x, y, w, h: [x / width, y / height, w / width, h / height]
    panels, captions = [], []
    for r in range(1, n_rows + 1):
        bottom = height - banner - r * row_height + below
        left, row = 75.0, []
        for p in range(3):
            row.append(normal(left, bottom, panel_widths[p], axes_height))
            left += panel_widths[p] + 85
        panels.append(row)
        captions.append(normal(20, bottom + axes_height + 34, width - 40, 36))
    lowest = height - banner - n_rows * row_height + below
    highest = height - banner - row_height + below + axes_height
    return {"size": (width, height), "panels": panels, "captions": captions,
            "bar": normal(1345, lowest, 20, highest - lowest), "key": normal(75, 5, 1275, key_height - 10),
            "banner": normal(0, height - banner, width, banner)}


def _draw(grid, shown, limits, spacing, origin, planes, captions, low, high, near, marks, options,
          layout):
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    from matplotlib.figure import Figure
    from matplotlib import colormaps

    palette = colormaps["viridis"].resampled(256)(np.arange(256))[:, :3]
    width, height = layout["size"]
    figure = Figure(figsize=(width / 100, height / 100), dpi=100, facecolor="white")
    FigureCanvasAgg(figure)
    projection = bool(np.all(np.isnan(planes)))
    shown_marks = np.zeros(3, dtype=bool)
    for r, plane in enumerate(planes):
        caption = figure.add_axes(layout["captions"][r])
        caption.set_axis_off()
        caption.text(0, 0.5, captions[r], fontsize=13, fontweight="bold", va="center", ha="left",
                     gid="plot_music_map_row")
        for p, (name, normal, across, up) in enumerate(_PANELS):
            ax = figure.add_axes(layout["panels"][r][p])
            if projection:
                cells = _cells(grid, shown, spacing, origin, normal, across, up, None)
                ax.set_title("{}   largest along {}".format(name, _LETTERS[normal]),
                             fontweight="bold", fontsize=12)
            else:
                cells = _cells(grid, shown, spacing, origin, normal, across, up, plane[normal])
                ax.set_title("{}   {} = {:.1f} mm".format(name, _LETTERS[normal],
                                                          np.round(10 * plane[normal]) / 10 + 0.0),
                             fontweight="bold", fontsize=12)
            _draw_cells(ax, cells, origin, spacing, across, up, limits, palette)
            ax.set_xlim(low[across], high[across])
            ax.set_ylim(low[up], high[up])
            ax.set_aspect("equal")
            ax.set_xlabel("{} (mm)".format(_LETTERS[across]), fontsize=12)
            ax.set_ylabel("{} (mm)".format(_LETTERS[up]), fontsize=12)
            ax.tick_params(labelsize=11)
            if not projection:
                ax.plot(plane[across] * np.ones(2), [low[up], high[up]], "--", color="0.6", lw=1)
                ax.plot([low[across], high[across]], plane[up] * np.ones(2), "--", color="0.6", lw=1)
            _draw_head_outline(ax, marks, normal, across, up, None if projection else plane[normal])
            shown_marks |= _draw_marks(ax, marks, normal, across, up,
                                       None if projection else plane[normal], near, spacing)
            _side_marks(ax, name, low, high, across, up)
    _draw_colour_bar(figure, layout["bar"], limits, options["scale"], options["label"], palette)
    _draw_key(figure, layout["key"], shown_marks, not projection)
    if options["title"]:
        banner = figure.add_axes(layout["banner"])
        banner.set_axis_off()
        banner.text(0.5, 0.5, options["title"], ha="center", va="center", fontsize=13,
                    fontweight="bold", gid="plot_music_map_title")
    return figure


def _cells(grid, shown, spacing, origin, normal, across, up, level):
    """The plane's cells (rows along up, columns along across), NaN where
    no value; level None: the largest value along the normal axis."""
    rows = int(round((grid[:, up].max() - origin[up]) / spacing)) + 1
    columns = int(round((grid[:, across].max() - origin[across]) / spacing)) + 1
    keep = ~np.isnan(shown)
    if level is not None:
        keep &= np.abs(grid[:, normal] - level) < spacing / 2
    i = np.round((grid[keep, across] - origin[across]) / spacing).astype(np.int64)
    j = np.round((grid[keep, up] - origin[up]) / spacing).astype(np.int64)
    cells = np.full(rows * columns, -np.inf)
    np.maximum.at(cells, j * columns + i, shown[keep])
    cells[np.isneginf(cells)] = np.nan
    return cells.reshape(rows, columns)


def _draw_cells(ax, cells, origin, spacing, across, up, limits, palette):
    level = 1 + np.round((len(palette) - 1) * (cells - limits[0]) / (limits[1] - limits[0]))
    known = ~np.isnan(cells)
    level = np.clip(np.where(known, level, 1), 1, len(palette)).astype(np.int64) - 1
    rgb = np.ones(cells.shape + (3,))
    rgb[known] = palette[level[known]]
    rows, columns = cells.shape
    half = spacing / 2
    ax.imshow(rgb, origin="lower", interpolation="nearest", aspect="equal",
              extent=(origin[across] - half, origin[across] + spacing * (columns - 1) + half,
                      origin[up] - half, origin[up] + spacing * (rows - 1) + half),
              gid="plot_music_map_slice")


def _surface_cut(V, F, normal, across, up, level):
    """The segments in which the plane cuts the triangles, NaN-separated."""
    side = V[:, normal] - level
    x, y = [], []
    for corner in F:
        s = side[corner]
        if np.all(s > 0) or np.all(s < 0):
            continue
        points = []
        for e in range(3):
            a, b = corner[e], corner[(e + 1) % 3]
            if (side[a] > 0) != (side[b] > 0):
                hit = V[a] + side[a] / (side[a] - side[b]) * (V[b] - V[a])
                points.append(hit[[across, up]])
        if len(points) == 2:
            x += [points[0][0], points[1][0], np.nan]
            y += [points[0][1], points[1][1], np.nan]
    return np.array(x), np.array(y)


def _convex_hull(points):
    """The convex hull of 2-D points, closed (Andrew's monotone chain)."""
    ordered = sorted(set(map(tuple, points)))
    if len(ordered) < 3:
        return np.array(ordered)
    def half(sequence):
        chain = []
        for p in sequence:
            while len(chain) >= 2 and ((chain[-1][0] - chain[-2][0]) * (p[1] - chain[-2][1]) -
                                       (chain[-1][1] - chain[-2][1]) * (p[0] - chain[-2][0])) <= 0:
                chain.pop()
            chain.append(p)
        return chain
    lower, upper = half(ordered), half(reversed(ordered))
    return np.array(lower[:-1] + upper[:-1] + [lower[0]])


def _draw_head_outline(ax, marks, normal, across, up, level):
    if marks["sphere"] is not None:
        centre, radius = marks["sphere"]
        cut = radius if level is None else (
            np.sqrt(radius ** 2 - (level - centre[normal]) ** 2)
            if abs(level - centre[normal]) < radius else None)
        if cut is not None:
            angle = np.linspace(0, 2 * np.pi, 181)
            ax.plot(centre[across] + cut * np.cos(angle), centre[up] + cut * np.sin(angle),
                    color="0.3", lw=1.5, gid="plot_music_map_outline")
    shades = ("0.3", "0.55", "0.75")
    for s, (V, F) in enumerate(marks["surfaces"]):
        if level is None:
            hull = _convex_hull(V[:, [across, up]])
            x, y = hull[:, 0], hull[:, 1]
        else:
            x, y = _surface_cut(V, F, normal, across, up, level)
        if x.size:
            ax.plot(x, y, color=shades[min(s, 2)], lw=1.5, gid="plot_music_map_outline")


def _draw_marks(ax, marks, normal, across, up, level, near, spacing):
    """Electrodes, true sources and dipoles near the plane (all of them on a
    projection); returns which kinds appear."""
    def close(points):
        if level is None:
            return np.ones(len(points), dtype=bool)
        return np.abs(points[:, normal] - level) <= near
    drawn = np.zeros(3, dtype=bool)
    electrodes = marks["electrodes"][close(marks["electrodes"])]
    if len(electrodes):
        drawn[0] = True
        ax.plot(electrodes[:, across], electrodes[:, up], "o", ms=5, mec="k", mfc="w",
                gid="plot_music_map_electrodes")
    sources = marks["sources"][close(marks["sources"])]
    if len(sources):
        drawn[1] = True
        ax.plot(sources[:, across], sources[:, up], "x", ms=12, mew=2.5, color=(0.9, 0.05, 0.05),
                gid="plot_music_map_sources")
    near_dipoles = np.flatnonzero(close(marks["positions"]))
    if near_dipoles.size == 0:
        return drawn
    drawn[2] = True
    arrow = max(15.0, 3 * spacing)
    for k in near_dipoles:
        tail = marks["positions"][k, [across, up]]
        direction = marks["orientations"][k, [across, up]]
        if np.linalg.norm(direction) > 0.2:
            tip = tail + arrow * direction
            back = -direction / np.linalg.norm(direction)
            x, y = [tail[0], tip[0], np.nan], [tail[1], tip[1], np.nan]
            for angle in (25, -25):
                c, s = np.cos(np.radians(angle)), np.sin(np.radians(angle))
                wing = 0.3 * arrow * np.array([[c, -s], [s, c]]) @ back
                x += [tip[0] + wing[0], tip[0], np.nan]
                y += [tip[1] + wing[1], tip[1], np.nan]
            ax.plot(x, y, color="w", lw=2)
        ax.text(tail[0] + 0.4 * arrow, tail[1] + 0.4 * arrow, str(k + 1), color="w",
                fontweight="bold", fontsize=11, gid="plot_music_map_dipole_number")
    positions = marks["positions"][near_dipoles]
    ax.plot(positions[:, across], positions[:, up], "o", ms=9, mew=2, mec="w", mfc="none",
            gid="plot_music_map_dipoles")
    return drawn


def _side_marks(ax, name, low, high, across, up):
    """L/R on the axial and coronal panels, the front (nose) on the axial
    and front/back on the sagittal one."""
    style = {"fontweight": "bold", "color": "0.15", "gid": "plot_music_map_mark", "va": "center"}
    inset = 0.04 * (high - low)
    middle = (low[up] + high[up]) / 2
    if name in ("axial", "coronal"):
        ax.text(low[across] + inset[across], middle, "L", ha="left", **style)
        ax.text(high[across] - inset[across], middle, "R", ha="right", **style)
        if name == "axial":
            ax.text((low[across] + high[across]) / 2, high[up] - inset[up], "front (nose)",
                    ha="center", **dict(style, va="top"))
    else:
        ax.text(high[across] - inset[across], middle, "front", ha="right", **style)
        ax.text(low[across] + inset[across], middle, "back", ha="left", **style)


def colour_bar_label(label, scale):
    """The colour bar's label: V1 and V2 said in words, then the scale."""
    words = {"V1": "V1: fit of the best dipole to the signal subspace",
             "V2": "V2: lead-field power over its noise-subspace power"}
    text = words.get(label, label)
    return text + " (log scale)" if scale == "log" else text


def _colour_ticks(limits, scale):
    """Round values inside the colour range (1, 2, 5 times powers of ten on
    a log scale, only the powers when it is wide)."""
    if scale == "log":
        decades = np.arange(np.floor(limits[0]), np.ceil(limits[1]) + 1)
        candidates = 10.0 ** decades if limits[1] - limits[0] > 4 else \
            np.kron(10.0 ** decades, [1, 2, 5])
        logs = np.log10(candidates)
        values = candidates[(logs >= limits[0] - 1e-9) & (logs <= limits[1] + 1e-9)]
        if values.size < 2:
            values = 10.0 ** np.asarray(limits)
        ticks = np.log10(values)
    else:
        step = 10.0 ** np.floor(np.log10((limits[1] - limits[0]) / 4))
        if (limits[1] - limits[0]) / step > 10:
            step *= 2
        values = step * np.arange(np.ceil(limits[0] / step), np.floor(limits[1] / step) + 1)
        ticks = values
    return ticks, ["{:.4g}".format(v) for v in values]


def _draw_colour_bar(figure, position, limits, scale, label, palette):
    from matplotlib.colorbar import Colorbar
    from matplotlib.colors import ListedColormap, Normalize

    ax = figure.add_axes(position)
    bar = Colorbar(ax, cmap=ListedColormap(palette), norm=Normalize(limits[0], limits[1]))
    ticks, labels = _colour_ticks(limits, scale)
    bar.set_ticks(ticks)
    bar.set_ticklabels(labels)
    bar.ax.tick_params(labelsize=11)
    bar.set_label(colour_bar_label(label, scale), fontsize=11)
    ax.set_gid("plot_music_map_colour_bar")


def _draw_key(figure, position, shown_marks, slices):
    key = figure.add_axes(position)
    key.set_axis_off()
    key.set_xlim(0, 1)
    key.set_ylim(0, 1)
    entries = ("electrodes", "true sources", "found dipoles (number; arrow: orientation)",
               "planes of the other slices")
    x = 0.0
    for k, show in enumerate(list(shown_marks) + [slices]):
        if not show:
            continue
        if k == 0:
            key.plot(x + 0.01, 0.5, "o", ms=6, mec="k", mfc="w")
        elif k == 1:
            key.plot(x + 0.01, 0.5, "x", ms=10, mew=2.5, color=(0.9, 0.05, 0.05))
        elif k == 2:
            key.plot(x + 0.01, 0.5, "o", ms=9, mew=2, mec="0.25", mfc="none")
        else:
            key.plot(x + np.array([0, 0.025]), [0.5, 0.5], "--", color="0.6")
        key.text(x + 0.03, 0.5, entries[k], fontsize=11, va="center")
        x += 0.05 + 0.0075 * len(entries[k])


def _write_png(figure, path):
    """The PNG's bytes, through the toolkit's safe writer: a temporary
    beside the target renamed over it when complete (an older file stays on
    failure), a symbolic link's target replaced, FIFOs, devices, folders and
    write-protected files refused, the name taken as it is."""
    buffer = io.BytesIO()
    figure.savefig(buffer, format="png", dpi=100, facecolor="white")
    data = np.frombuffer(buffer.getvalue(), dtype=np.uint8)
    _eegscan.call("_write_file_atomically", 0, [path, data], False)
