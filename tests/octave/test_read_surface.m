function test_read_surface()
  % read_surface on an icosphere written by this test in every format
  % (FreeSurfer, GIfTI in its three encodings, OFF, ASCII and binary STL,
  % .tri), read back to the bit, by extension and by content; then
  % malformed and hostile files from a table, each the file error naming the
  % file and where; then calls that are wrong in themselves.
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));

  % Coordinates exact in single precision, so that the float32 formats
  % (FreeSurfer, STL) hold them to the bit too.
  [V, F] = icosphere(2, 90);
  V = double(single(V));
  writers = {
    'lh.surf',        @write_freesurfer
    'ascii.gii',      @(name, V, F) write_gifti(name, V, F, 'ASCII')
    'base64.gii',     @(name, V, F) write_gifti(name, V, F, 'Base64Binary')
    'gzip.gii',       @(name, V, F) write_gifti(name, V, F, 'GZipBase64Binary')
    'mesh.off',       @write_off
    'ascii.stl',      @write_ascii_stl
    'binary.stl',     @write_binary_stl
    'mesh.tri',       @write_tri
  };
  for k = 1:size(writers, 1)
    name = writers{k, 1};
    fileName = fullfile(folder, name);
    writers{k, 2}(fileName, V, F);
    [V2, F2] = read_surface(fileName);
    check_surface(V2, F2, V, F, name);
    % Under a name that says nothing: told by the content.
    copy = fullfile(folder, strrep(name, '.', '_'));
    copyfile(fileName, copy);
    [V2, F2] = read_surface(copy);
    check_surface(V2, F2, V, F, [name ' by content']);
  end
  % One output: the vertices alone.
  assert(isequal(read_surface(fullfile(folder, 'mesh.off')), V), 'one output');

  % Malformed files: name, bytes, a part of the message.
  header = [255 255 254 double(sprintf('created by test\n\n'))];
  malformed = {
    'truncated.surf', [header be32([42 80]) zeros(1, 100)], 'truncated'
    'huge.surf',      [header be32([2^31 - 1, 2^31 - 1])], 'truncated'
    'range.surf',     [header be32([3 1]) zeros(1, 36) be32([0 1 3])], 'names vertex 3, outside [0, 2]'
    'nan.off',        sprintf('OFF\n3 1 0\n0 0 0\nNaN 0 0\n0 1 0\n3 0 1 2\n'), 'line 4: the coordinate ''NaN'' is not a finite number'
    'range.off',      sprintf('OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n'), 'line 6: the vertex number ''3'' is outside [0, 2]'
    'counts.off',     sprintf('OFF\n100000000 1 0\n0 0 0\n'), 'line 2: the counts (100000000 vertices, 1 faces) are more than'
    'range.tri',      sprintf('3\n0 0 0\n1 0 0\n0 1 0\n1\n1 2 4\n'), 'line 6: the vertex number ''4'' is outside [1, 3]'
    'ends.stl',       sprintf('solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n'), 'ends inside a solid'
    'short.stl',      [zeros(1, 80) 2 0 0 0 zeros(1, 50)], 'byte 80: the header counts 2 triangles'
    'external.gii',   strrep(fileread(fullfile(folder, 'ascii.gii')), 'Encoding="ASCII"', 'Encoding="ExternalFileBinary"'), 'another file'
    'broken.gii',     strrep(fileread(fullfile(folder, 'ascii.gii')), '</Data>', '</Dat>'), 'not well-formed GIfTI XML'
    'huge.gii',       regexprep(fileread(fullfile(folder, 'base64.gii')), 'Dim0="162"', 'Dim0="2000000000"'), 'cannot fit'
    'unknown.txt',    'hello', 'the supported formats are FreeSurfer'
  };
  for k = 1:size(malformed, 1)
    fileName = fullfile(folder, malformed{k, 1});
    write_bytes(fileName, malformed{k, 2});
    message = caught(@() read_surface(fileName), 'eegscan:read_surface:file');
    assert(~isempty(strfind(message, fileName)), '%s: the message does not name the file: [%s]', ...
           malformed{k, 1}, message);
    assert(~isempty(strfind(message, malformed{k, 3})), '%s: message [%s]', malformed{k, 1}, message);
  end

  % Hostile paths: refused before anything is read, never a hang.
  fifo = fullfile(folder, 'fifo.surf');
  assert(system(sprintf('mkfifo "%s"', fifo)) == 0, 'mkfifo failed');
  large = fullfile(folder, 'large.stl');
  assert(system(sprintf('truncate -s 257M "%s"', large)) == 0, 'truncate failed');
  off = fullfile(folder, 'mesh.off');
  hostile = {
    [off char(0) '.tri'],  'NUL character'
    fifo,                  'FIFO'
    '/dev/zero',           'character device'
    folder,                'folder'
    large,                 'larger than any surface file (the limit is 256.0 MiB)'
    fullfile(folder, 'none.off'), 'no such file'
  };
  for k = 1:size(hostile, 1)
    message = caught(@() read_surface(hostile{k, 1}), 'eegscan:read_surface:file');
    assert(~isempty(strfind(message, hostile{k, 2})), 'hostile case %d: message [%s]', k, message);
  end

  % Calls that are wrong in themselves.
  expect_error(@() read_surface(), 'eegscan:read_surface:usage');
  expect_error(@() read_surface(off, off), 'eegscan:read_surface:usage');
  expect_error(@() call_with_outputs(3, @read_surface, off), 'eegscan:read_surface:outputCount');
  expect_error(@() read_surface(42), 'eegscan:read_surface:badInput');
  expect_error(@() read_surface([off; off]), 'eegscan:read_surface:badInput');
  expect_error(@() read_surface({off}), 'eegscan:read_surface:badInput');
  disp('test_read_surface passed');
end

function check_surface(V2, F2, V, F, name)
  assert(isequal(size(V2), size(V)) && isequal(size(F2), size(F)), '%s: %s and %s', name, ...
         mat2str(size(V2)), mat2str(size(F2)));
  assert(isa(V2, 'double') && isa(F2, 'double'), '%s: classes %s, %s', name, class(V2), class(F2));
  if ~isempty(strfind(name, '.stl'))
    % STL keeps no vertex numbers: the same corners, vertices merged again
    % (the sphere stays closed: 162 vertices).
    for c = 1:3
      assert(isequal(V2(F2(:, c), :), V(F(:, c), :)), '%s: corner %d of the triangles', name, c);
    end
  else
    assert(isequal(V2, V), '%s: vertices differ', name);
    assert(isequal(F2, F), '%s: triangles differ', name);
  end
end

function message = caught(call, identifier)
  try
    call();
  catch err
    assert(strcmp(err.identifier, identifier), 'expected %s, got %s: %s', identifier, ...
           err.identifier, err.message);
    message = err.message;
    return;
  end
  error('test:noError', 'expected error %s', identifier);
end

function bytes = be32(values)
  % Big-endian bytes of int32 values.
  bytes = double(typecast(swapbytes(int32(values)), 'uint8'));
end

function write_bytes(fileName, bytes)
  fid = fopen(fileName, 'w');
  fwrite(fid, bytes, 'uint8');
  fclose(fid);
end

function write_freesurfer(fileName, V, F)
  fid = fopen(fileName, 'w', 'ieee-be');
  fwrite(fid, [255 255 254], 'uint8');
  fprintf(fid, 'created by test_read_surface\n\n');
  fwrite(fid, [size(V, 1) size(F, 1)], 'int32');
  fwrite(fid, V', 'float32');
  fwrite(fid, F' - 1, 'int32');
  fclose(fid);
end

function write_gifti(fileName, V, F, encoding)
  fid = fopen(fileName, 'w');
  fprintf(fid, '<?xml version="1.0" encoding="UTF-8"?>\n<GIFTI Version="1.0" NumberOfDataArrays="2">\n');
  gifti_array(fid, 'NIFTI_INTENT_POINTSET', 'NIFTI_TYPE_FLOAT64', V, encoding);
  gifti_array(fid, 'NIFTI_INTENT_TRIANGLE', 'NIFTI_TYPE_INT32', F - 1, encoding);
  fprintf(fid, '</GIFTI>\n');
  fclose(fid);
end

function gifti_array(fid, intent, type, values, encoding)
  fprintf(fid, ['<DataArray Intent="%s" DataType="%s" ArrayIndexingOrder="RowMajorOrder" ' ...
                'Dimensionality="2" Dim0="%d" Dim1="3" Encoding="%s" Endian="LittleEndian" ' ...
                'ExternalFileName="" ExternalFileOffset="">\n<Data>'], intent, type, size(values, 1), encoding);
  if strcmp(encoding, 'ASCII')
    fprintf(fid, '%.17g %.17g %.17g\n', values');
  else
    if strcmp(type, 'NIFTI_TYPE_INT32')
      bytes = typecast(int32(values'(:)'), 'uint8');
    else
      bytes = typecast(values'(:)', 'uint8');
    end
    if strcmp(encoding, 'GZipBase64Binary')
      bytes = zlib_compress(bytes);
    end
    fprintf(fid, '%s', matlab.net.base64encode(bytes));
  end
  fprintf(fid, '</Data>\n</DataArray>\n');
end

function compressed = zlib_compress(bytes)
  % gzip by the system's tool: the reader takes a gzip stream as well as a
  % zlib one.
  name = [tempname() '.bin'];
  write_bytes(name, bytes);
  assert(system(sprintf('gzip -n "%s"', name)) == 0, 'gzip failed');
  fid = fopen([name '.gz'], 'r');
  compressed = fread(fid, Inf, 'uint8=>uint8')';
  fclose(fid);
  delete([name '.gz']);
end

function write_off(fileName, V, F)
  fid = fopen(fileName, 'w');
  fprintf(fid, 'OFF\n# an icosphere\n%d %d 0\n', size(V, 1), size(F, 1));
  fprintf(fid, '%.17g %.17g %.17g\n', V');
  fprintf(fid, '3 %d %d %d\n', F' - 1);
  fclose(fid);
end

function write_ascii_stl(fileName, V, F)
  fid = fopen(fileName, 'w');
  fprintf(fid, 'solid icosphere\n');
  for k = 1:size(F, 1)
    fprintf(fid, ' facet normal 0 0 0\n  outer loop\n');
    fprintf(fid, '   vertex %.17g %.17g %.17g\n', V(F(k, :), :)');
    fprintf(fid, '  endloop\n endfacet\n');
  end
  fprintf(fid, 'endsolid icosphere\n');
  fclose(fid);
end

function write_binary_stl(fileName, V, F)
  fid = fopen(fileName, 'w', 'ieee-le');
  fwrite(fid, [double('solid icosphere, binary') zeros(1, 57)], 'uint8');
  fwrite(fid, size(F, 1), 'uint32');
  for k = 1:size(F, 1)
    fwrite(fid, [0 0 0 reshape(V(F(k, :), :)', 1, [])], 'float32');
    fwrite(fid, 0, 'uint16');
  end
  fclose(fid);
end

function write_tri(fileName, V, F)
  fid = fopen(fileName, 'w');
  fprintf(fid, '%d\n', size(V, 1));
  fprintf(fid, '%.17g %.17g %.17g 0 0 1\n', V');
  fprintf(fid, '%d\n', size(F, 1));
  fprintf(fid, '%d %d %d\n', F');
  fclose(fid);
end
