% READ_SURFACE  A triangulated surface (scalp, skull, brain) from a file.
%
%   [V, F] = read_surface(fileName)
%
%   Reads the surface formats that MRI pipelines and mesh tools write. The
%   format is chosen by the file's extension (any case); a file with any
%   other extension or none (FreeSurfer's lh.white, lh.pial) is recognised
%   by its content, and one whose format cannot be told is refused with a
%   list of the supported ones.
%     .surf   FreeSurfer binary triangle surface (the surf/ and bem/ folders
%             of a subject): magic bytes FF FF FE, a "created by" line, the
%             counts and big-endian float32 vertices and int32 triangles.
%             Coordinates in mm. Quadrangle surfaces are refused.
%     .gii    GIfTI: the DataArray of Intent NIFTI_INTENT_POINTSET and the
%             one of NIFTI_INTENT_TRIANGLE, each Dim0 x 3, in ASCII,
%             Base64Binary or GZipBase64Binary encoding, row- or
%             column-major, either byte order. Coordinates as stored (the
%             CoordinateSystemTransformMatrix is not applied). Data in an
%             external file (ExternalFileBinary) is refused.
%     .off    OFF: the header word OFF, "nV nF nEdges", nV lines "x y z",
%             nF lines "n i1 ... in" (0-based); a polygon of n > 3 corners
%             becomes a fan of n - 2 triangles from its first corner;
%             # starts a comment.
%     .stl    STL, binary or ASCII. Corners at exactly the same position
%             become one vertex (nothing within a tolerance is merged), so a
%             closed surface stays closed; vertices in the order of their
%             first corner. Facet normals are not used.
%     .tri    the vertex count alone on the first line, one "x y z" per line
%             (or "x y z nx ny nz"; the normals are skipped), the triangle
%             count alone on a line, one "i j k" per line (1-based).
%
%   The file is read as it is: no unit is changed, no triangle reoriented,
%   no vertex dropped. Only regular files are read: a FIFO, a device or a
%   folder is refused before reading, and so is a file above 256 MiB (a
%   FreeSurfer hemisphere of 150,000 vertices takes 5 MB, as ASCII STL about
%   70 MB). Counts in a header are checked against the size of the file
%   before anything is allocated. Time grows linearly with the size.
%
%   Input:
%     fileName  a character row: the path of the file (a leading ~ is the
%               home folder).
%
%   Outputs:
%     V  nV x 3 vertex positions, one per row, in the file's unit (mm for
%        FreeSurfer surfaces and the GIfTI files made from them; divide by
%        1000 for a head in metres).
%     F  nF x 3 triangles, 1-based vertex numbers (rows of V), each in the
%        file's order of corners: counterclockwise seen from outside in
%        FreeSurfer's and most other files, as bem_head expects.
%
%   @error usage@ not exactly one input
%   @error outputCount@ more than two outputs
%   @error badInput@ fileName not a character row
%   @error file@ a name holding a NUL character; a file that does not
%   @+@ exist, is not a regular file (FIFO, device, folder) or is larger
%   @+@ than 256 MiB; gzip-compressed content; a format that cannot be
%   @+@ told (the message lists the supported ones); malformed content (the
%   @+@ message names the file and the line, or the byte offset in a binary
%   @+@ file): counts larger than the file can hold, a truncated file, a
%   @+@ coordinate that is not finite, a vertex number out of range, no
%   @+@ triangles
%   @error outOfMemory@
%
%   Example: write a tetrahedron as a .tri file, read it back.
%     fileName = [tempname() '.tri'];
%     fid = fopen(fileName, 'w');
%     fprintf(fid, '4\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n4\n1 3 2\n1 2 4\n1 4 3\n2 3 4\n');
%     fclose(fid);
%     [V, F] = read_surface(fileName);
%     % V is 4 x 3, F is [1 3 2; 1 2 4; 1 4 3; 2 3 4]
%     delete(fileName);
%
%   See also BEM_HEAD, ICOSPHERE, READ_ELECTRODES.
