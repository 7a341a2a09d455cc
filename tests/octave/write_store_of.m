function write_store_of(L, path)
  % write_store_of(L, path): a store of the lead fields L (nE x 3n), written
  % with write_lead_field_store where it is built, otherwise record by record
  % in the store's format from Octave's SVD (U by rows, V by rows, w).
  if exist('write_lead_field_store', 'file') == 3
    write_lead_field_store(path, L);
    return;
  end
  fid = fopen(path, 'w');
  for p = 1:columns(L) / 3
    [U, S, V] = svd(L(:, 3 * p - 2:3 * p), 'econ');
    fwrite(fid, [reshape(U', [], 1); reshape(V', [], 1); diag(S)], 'double', 0, 'ieee-le');
  end
  fclose(fid);
end
