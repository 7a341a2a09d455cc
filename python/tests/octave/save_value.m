function save_value(folder, name, value, manifest)
% Writes value under name into folder for the Python tests: numeric and
% logical arrays as raw doubles (column-major), char as text, structs and
% cells field by field; one manifest line per leaf: name, kind, dims, file.
  if isstruct(value)
    fprintf(manifest, '%s\tstruct\t%s\t\n', name, sprintf('%d ', size(value)));
    fields = fieldnames(value);
    for e = 1:numel(value)
      for f = 1:numel(fields)
        save_value(folder, sprintf('%s/%d/%s', name, e, fields{f}), value(e).(fields{f}), manifest);
      end
    end
  elseif iscell(value)
    fprintf(manifest, '%s\tcell\t%s\t\n', name, sprintf('%d ', size(value)));
    for e = 1:numel(value)
      save_value(folder, sprintf('%s/%d', name, e), value{e}, manifest);
    end
  elseif ischar(value)
    file = [strrep(name, '/', '_') '.txt'];
    fid = fopen(fullfile(folder, file), 'w'); fwrite(fid, value); fclose(fid);
    fprintf(manifest, '%s\tchar\t%s\t%s\n', name, sprintf('%d ', size(value)), file);
  else
    file = [strrep(name, '/', '_') '.bin'];
    fid = fopen(fullfile(folder, file), 'w'); fwrite(fid, double(value), 'double'); fclose(fid);
    fprintf(manifest, '%s\tdouble\t%s\t%s\n', name, sprintf('%d ', size(value)), file);
  end
end
