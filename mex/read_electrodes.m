% READ_ELECTRODES  Electrode positions, labels, unit and fiducials from a cap file.
%
%   [positions, labels, unit, fiducials] = read_electrodes(fileName)
%
%   Reads the text formats of EEG electrode positions that labs meet. The
%   format is chosen by the file's extension (any case); a .txt file or a
%   file with any other extension is recognised by its content, and one
%   whose format cannot be told is refused with a list of the supported ones.
%     .elc          ASA: header lines NumberPositions=, UnitPosition (mm, cm
%                   or m), ReferenceLabel, NumberPolygons, TypePolygons;
%                   a Positions block (x y z, or "label: x y z" per line)
%                   and a Labels block (labels separated by white space),
%                   in either order; other blocks (Polygons) are skipped.
%     .tsv          BIDS electrodes.tsv: tab-separated, a header line naming
%                   the columns, among them name, x, y and z (any order, other
%                   columns ignored). A coordinate 'n/a' gives NaN (the row is
%                   kept, so that labels stay in channel order). The unit comes
%                   from the sidecar *_coordsystem.json beside the file
%                   (EEGCoordinateUnits), when there is one.
%     .csv          comma-separated, a header line naming the columns name,
%                   x, y and z (any order, other columns ignored); 'n/a' or
%                   an empty field gives NaN.
%     .sfp          BESA and EGI: one electrode per line, label x y z.
%     .xyz          one electrode per line: number x y z label.
%     .elp          BESA spherical: one electrode per line, [type] label
%                   theta phi in degrees; theta the angle from the vertex
%                   (negative on the left), phi the azimuth from the right
%                   ear toward the nose. Type FID marks a fiducial.
%     .loc / .locs  EEGLAB polar: number, theta (degrees), radius, label per
%                   line. theta is the azimuth seen from above, 0 at the
%                   nose, positive toward the right ear; radius is the angle
%                   from the vertex as a share of 180 degrees (0.5 on the
%                   equator through nose and ears). Trailing dots of labels
%                   (padding in old files) are dropped.
%     .ced          EEGLAB: tab-separated with a header (Number labels theta
%                   radius X Y Z ...); X, Y and Z when the first electrode has
%                   them (EEGLAB's X toward the nose, Y toward the left ear),
%                   else theta and radius as in .loc.
%     .csd          CSD toolbox: label theta phi radius X Y Z [off-sphere] per
%                   line, "//" comments; X, Y and Z used (X toward the nose,
%                   Y toward the left ear).
%     .pos          Polhemus digitiser: an optional count line, then
%                   "[index] label x y z" per line ("index x y z" for a
%                   head-shape point, labelled by its index); nasion, left
%                   and right are the fiducials nasion, lpa and rpa.
%     .hsp          Polhemus Isotrak head shape: "//" comments, three
%                   "%F x y z" lines (nasion, lpa, rpa, in this order),
%                   count lines, then x y z per point; points labelled
%                   '1', '2', ... in the file's order.
%     .txt          cap makers' lists: "label theta phi" (BESA's angles,
%                   with or without a "Site Theta Phi" header) or
%                   "label x y z" (with or without a header), or any of the
%                   formats above.
%   Blank lines are skipped, and so are lines starting with # or // (except in
%   .tsv, .csv and .ced files, where every line counts).
%
%   Positions in spherical or polar form become directions on the unit
%   sphere in the frame x toward the right ear, y toward the nose, z up:
%     .loc:  x = sin(radius*pi) sin(theta), y = sin(radius*pi) cos(theta),
%            z = cos(radius*pi)
%     .elp, theta/phi .txt:  x = sin(theta) cos(phi), y = sin(theta) sin(phi),
%            z = cos(theta)
%   .ced and .csd positions are turned into the same frame (x = -Y, y = X,
%   z = Z). Every other format keeps its file's frame.
%
%   Fiducials are not electrodes: points labelled Nz, NAS, Nasion, LPA, RPA,
%   FidNz, FidT9 or FidT10 (any case), .elp points of type FID and the
%   landmarks of .pos and .hsp files come back in fiducials, not in
%   positions.
%
%   The file is read as bytes and decoded here: UTF-8 (with or without a
%   byte order mark), UTF-16 with a byte order mark (either byte order), and
%   otherwise Latin-1 (ISO 8859-1), so that labels such as 'Fp1´' come back
%   as UTF-8 text. Only regular files are read: a FIFO, a device or a folder
%   is refused before reading, and so is a file above 16 MiB (a cap of
%   1,000 electrodes takes about 50 kB, a head shape of 100,000 digitised
%   points about 3 MB). Time grows linearly with the size.
%
%   Input:
%     fileName   a character row: the path of the file (a leading ~ is the
%                home folder).
%
%   Outputs:
%     positions  nE x 3 electrode positions, one per row, in the file's unit
%                and frame (the unit sphere for the spherical formats).
%     labels     nE x 1 cell array of character rows, in the file's order.
%     unit       'mm', 'cm' or 'm'. Taken from the file where it states it
%                (.elc UnitPosition, a BIDS sidecar). For the other formats
%                with x y z it is judged from the cap's size: a head's radius
%                is 7-12 cm, so r, half the largest extent of the positions
%                along x, y or z, of 0.04-0.2 gives 'm', 4-20 'cm' and
%                40-200 'mm'. '' for the spherical formats (unit-sphere
%                directions) and where r fits none of these (fewer than
%                three electrodes, a sphere of radius 1, a small patch of
%                the scalp): then find the unit from the file's source, or
%                compare r with a head's radius yourself:
%                  r = max(max(positions) - min(positions)) / 2
%     fiducials  a 1 x 1 struct with one field per fiducial of the file,
%                named as the file names it (fiducials.Nz, fiducials.LPA,
%                fiducials.nasion, ...), each a 1 x 3 position in the
%                electrodes' unit and frame; a struct without fields when
%                the file has none.
%
%   @error usage@ not exactly one input
%   @error outputCount@ more than four outputs
%   @error badInput@ fileName not a character row
%   @error file@ a name holding a NUL character; a file that does not
%   @+@ exist, is not a regular file (FIFO, device, folder) or is larger
%   @+@ than 16 MiB; binary or gzip-compressed content; a format that
%   @+@ cannot be told (the message lists the supported ones); a malformed
%   @+@ line or a coordinate that is not finite, such as 1e400 (the message
%   @+@ names the file and the line number); a file without electrodes
%   @error outOfMemory@
%
%   Example: read a BIDS electrodes file and convert it to metres.
%     fileName = [tempname() '_electrodes.tsv'];
%     fid = fopen(fileName, 'w');
%     fprintf(fid, 'name\tx\ty\tz\nNz\t0\t95\t-20\nCz\t0\t0\t95\nFz\t0\t67\t67\nT8\t95\t0\t0\n');
%     fclose(fid);
%     [positions, labels, unit, fiducials] = read_electrodes(fileName);
%     % unit is 'mm' (judged from the cap's size); Nz is in fiducials.Nz
%     positions = positions / 1000;   % mm to m
%     delete(fileName);
%
%   See also SPHERE_HEAD, PLOT_MUSIC_MAP.
