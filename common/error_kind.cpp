/*
 * Holds one table with each error kind, its identifier suffix and its help-file meaning, and looks
 * kinds up in both directions. The rows are in enum order, and error_kind_name depends on that
 * order to index by the enum's value.
 */
#include "common/error_kind.h"

namespace eegscan {

namespace {

// Row i must hold the kind whose enum value is i; a row out of order would give error_kind_name
// the wrong name and still compile.
const ErrorKindEntry kTable[] = {
    {ErrorKind::inputCount, "inputCount", "wrong number of input arguments"},
    {ErrorKind::outputCount, "outputCount", "more outputs asked for than the function returns"},
    {ErrorKind::usage, "usage", "wrong number of arguments; the message shows the call form"},
    {ErrorKind::badInput, "badInput", "an argument of the wrong class, size or value"},
    {ErrorKind::badShape, "badShape",
     "an array whose shape is plainly swapped or wrong; the message names the expected shape"},
    {ErrorKind::badIndex, "badIndex", "an index outside its range"},
    {ErrorKind::badOption, "badOption", "an unknown option name or a bad option value"},
    {ErrorKind::file, "file", "a file that cannot be read, written or replaced"},
    {ErrorKind::store, "store", "a store that does not fit the call (its size or its sensors)"},
    {ErrorKind::numeric, "numeric", "a numerical step that failed (no convergence, no finite result)"},
    {ErrorKind::degenerateTriangle, "degenerateTriangle", "a triangle without area"},
    {ErrorKind::notClosed, "notClosed", "a surface with an edge not shared by exactly two triangles"},
    {ErrorKind::badOrientation, "badOrientation", "neighbouring triangles oriented differently"},
    {ErrorKind::inwardSurface, "inwardSurface", "a surface whose triangles face inward"},
    {ErrorKind::degenerateSurface, "degenerateSurface", "a closed surface that encloses no volume"},
    {ErrorKind::notNested, "notNested", "surfaces that are not nested, outermost first"},
    {ErrorKind::selfIntersecting, "selfIntersecting", "a surface that intersects itself"},
    {ErrorKind::singular, "singular", "a system matrix singular to working precision"},
    {ErrorKind::tooLarge, "tooLarge",
     "a problem whose arrays would not fit in the memory this process may use"},
    {ErrorKind::outOfMemory, "outOfMemory", "memory ran out during the call"},
    {ErrorKind::interrupted, "interrupted", "the call was stopped by the user (Ctrl-C)"},
    {ErrorKind::failed, "failed", "an unexpected failure inside the computation"},
};

constexpr int kCount = static_cast<int>(sizeof kTable / sizeof kTable[0]);
// This holds while failed stays the last enumerator: its value plus one is then the number of
// kinds, and a kind added before it without a row stops the build.
static_assert(kCount == static_cast<int>(ErrorKind::failed) + 1, "one entry per kind");

}  // namespace

const ErrorKindEntry* error_kind_table(int* count) {
  *count = kCount;
  return kTable;
}

// Indexes the table directly by the enum's value, which is right only because the rows follow the
// enum order.
const char* error_kind_name(ErrorKind kind) { return kTable[static_cast<int>(kind)].name; }

bool error_kind_from_name(const std::string& name, ErrorKind* kind) {
  // A linear search over the rows; names must match exactly, and *kind stays as it was when
  // nothing matches.
  for (const ErrorKindEntry& entry : kTable) {
    if (name == entry.name) {
      *kind = entry.kind;
      return true;
    }
  }
  return false;
}

}  // namespace eegscan
