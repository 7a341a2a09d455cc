// lead_field: the lead field of a head at the points of a grid, referenced
// as asked: what the hosts' lead_field function computes, with the choices
// it makes (the memory it may take, the reference applied by blocks).
//
// Inputs:
//   head       the head model (views on arrays the caller keeps alive)
//   grid       n x 3 dipole positions, one per row, in the head's frame and
//              unit
//   reference  how the potentials are referenced (head/reference.h)
// Outputs:
//   out        nE x 3n view (any leading dimension), written whole:
//              head_lead_field's columns, then referenced
// Threads and Ctrl-C: head_lead_field's; the reference goes by blocks of
//   columns with interruption_point() between them (EegscanError
//   interrupted).
// Errors: head_lead_field's (badShape, badInput).
#pragma once

#include "common/matrix_view.h"
#include "head/head_model.h"
#include "head/reference.h"

namespace eegscan {

void lead_field(const HeadModel& head, const MatrixView& grid, const Reference& reference,
                const MutableMatrixView& out);

// Refuses a lead field before anything is allocated or computed when its
// peak would not fit in the memory the process may use
// (require_available_memory, EegscanError tooLarge): the output held twice
// (a host takes it over by copying it: Octave makes its own array, then
// frees the MEX one) and head_lead_field's work arrays.
void require_lead_field_memory(const HeadModel& head, long nPoints);

}  // namespace eegscan
