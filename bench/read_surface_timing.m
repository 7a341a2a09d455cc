function read_surface_timing(levels)
  % read_surface_timing(levels): writes icospheres of 20 x 4^levels(k)
  % triangles as FreeSurfer, GIfTI (GZipBase64Binary), OFF, binary and ASCII
  % STL files, reads each with the read_surface first on the path and
  % prints the time per file and the CPU time per triangle; linear time
  % shows as a constant time per triangle. E.g.
  %   octave-cli --eval "addpath('build/mex'); addpath('bench'); read_surface_timing([5 6 7])"
  if nargin < 1
    levels = [5 6];
  end
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() confirm_and_remove(folder));
  printf('%6s %10s %-12s %8s %8s %8s %12s\n', 'levels', 'triangles', 'format', 'MB', 'wall s', 'cpu s', ...
         'ns/triangle');
  for level = levels
    [V, F] = icosphere(level, 90);
    V = double(single(V));
    writers = {'lh.surf', @write_freesurfer; 'mesh.gii', @write_gifti; 'mesh.off', @write_off;
               'binary.stl', @write_binary_stl; 'ascii.stl', @write_ascii_stl};
    for k = 1:size(writers, 1)
      fileName = fullfile(folder, writers{k, 1});
      writers{k, 2}(fileName, V, F);
      info = dir(fileName);
      start = cputime();
      tic;
      [V2, F2] = read_surface(fileName);
      wall = toc;
      cpu = cputime() - start;
      assert(size(F2, 1) == size(F, 1) && size(V2, 1) == size(V, 1), '%s: read %d triangles', writers{k, 1}, size(F2, 1));
      printf('%6d %10d %-12s %8.1f %8.3f %8.3f %12.0f\n', level, size(F, 1), writers{k, 1}, ...
             info.bytes / 2^20, wall, cpu, 1e9 * cpu / size(F, 1));
      delete(fileName);
    end
  end
end

function write_freesurfer(fileName, V, F)
  fid = fopen(fileName, 'w', 'ieee-be');
  fwrite(fid, [255 255 254], 'uint8');
  fprintf(fid, 'created by read_surface_timing\n\n');
  fwrite(fid, [size(V, 1) size(F, 1)], 'int32');
  fwrite(fid, V', 'float32');
  fwrite(fid, F' - 1, 'int32');
  fclose(fid);
end

function write_gifti(fileName, V, F)
  fid = fopen(fileName, 'w');
  fprintf(fid, '<?xml version="1.0" encoding="UTF-8"?>\n<GIFTI Version="1.0" NumberOfDataArrays="2">\n');
  arrays = {'NIFTI_INTENT_POINTSET', 'NIFTI_TYPE_FLOAT32', typecast(single(V'(:)'), 'uint8');
            'NIFTI_INTENT_TRIANGLE', 'NIFTI_TYPE_INT32', typecast(int32(F'(:)' - 1), 'uint8')};
  for k = 1:2
    name = [tempname() '.bin'];
    out = fopen(name, 'w');
    fwrite(out, arrays{k, 3}, 'uint8');
    fclose(out);
    assert(system(sprintf('gzip -n "%s"', name)) == 0, 'gzip failed');
    in = fopen([name '.gz'], 'r');
    compressed = fread(in, Inf, 'uint8=>uint8')';
    fclose(in);
    delete([name '.gz']);
    fprintf(fid, ['<DataArray Intent="%s" DataType="%s" ArrayIndexingOrder="RowMajorOrder" ' ...
                  'Dimensionality="2" Dim0="%d" Dim1="3" Encoding="GZipBase64Binary" ' ...
                  'Endian="LittleEndian" ExternalFileName="" ExternalFileOffset="">\n<Data>%s</Data>\n' ...
                  '</DataArray>\n'], arrays{k, 1}, arrays{k, 2}, numel(arrays{k, 3}) / 12, ...
            matlab.net.base64encode(compressed));
  end
  fprintf(fid, '</GIFTI>\n');
  fclose(fid);
end

function write_off(fileName, V, F)
  fid = fopen(fileName, 'w');
  fprintf(fid, 'OFF\n%d %d 0\n', size(V, 1), size(F, 1));
  fprintf(fid, '%.9g %.9g %.9g\n', V');
  fprintf(fid, '3 %d %d %d\n', F' - 1);
  fclose(fid);
end

function write_binary_stl(fileName, V, F)
  corners = reshape(V(F', :)', 9, []);
  records = [zeros(3, size(F, 1), 'single'); single(corners)];
  bytes = [reshape(typecast(records(:)', 'uint8'), 48, []); zeros(2, size(F, 1), 'uint8')];
  fid = fopen(fileName, 'w', 'ieee-le');
  fwrite(fid, zeros(1, 80), 'uint8');
  fwrite(fid, size(F, 1), 'uint32');
  fwrite(fid, bytes(:), 'uint8');
  fclose(fid);
end

function write_ascii_stl(fileName, V, F)
  corners = reshape(V(F', :)', 9, []);
  fid = fopen(fileName, 'w');
  fprintf(fid, 'solid s\n');
  fprintf(fid, ['facet normal 0 0 0\nouter loop\nvertex %.9g %.9g %.9g\nvertex %.9g %.9g %.9g\n' ...
                'vertex %.9g %.9g %.9g\nendloop\nendfacet\n'], corners);
  fprintf(fid, 'endsolid s\n');
  fclose(fid);
end

function confirm_and_remove(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
