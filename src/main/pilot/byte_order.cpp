/*
 * Moves single records to and from the bytes of a saved game. Every function hands its record to
 * one of two templates, which let a byte stream walk the record's field list, so export and import
 * agree on order and widths.
 */
#include "main/pilot/byte_order.h"

#include "core/byte_stream.h"
#include "main/ai/ai_state.h"
#include "main/ai/path_pool.h"

namespace {

// The sized spans of the callers lose their fixed length here. The size constants must therefore
// match the field lists: a field added to a record needs its constant changed too, and alters the
// saved form.
template <class Record> void export_record(std::span<uint8_t> to, const Record& from) { ByteWriter{to}(from); }
template <class Record> void import_record(Record& to, std::span<const uint8_t> from) { ByteReader{from}(to); }

} // namespace

void kv_export_vms_angvec(std::span<uint8_t, ANGVEC_FILE_SIZE> to, const vms_angvec& from) { export_record(to, from); }
void kv_export_vms_vector(std::span<uint8_t, VECTOR_FILE_SIZE> to, const vms_vector& from) { export_record(to, from); }
void kv_export_vms_matrix(std::span<uint8_t, MATRIX_FILE_SIZE> to, const vms_matrix& from) { export_record(to, from); }
void kv_export_point_seg(std::span<uint8_t, POINT_SEG_FILE_SIZE> to, const point_seg& from) { export_record(to, from); }
void kv_export_ai_local(std::span<uint8_t, AI_LOCAL_FILE_SIZE> to, const ai_local& from) { export_record(to, from); }

void kv_import_vms_angvec(vms_angvec& to, std::span<const uint8_t, ANGVEC_FILE_SIZE> from) { import_record(to, from); }
void kv_import_vms_vector(vms_vector& to, std::span<const uint8_t, VECTOR_FILE_SIZE> from) { import_record(to, from); }
void kv_import_vms_matrix(vms_matrix& to, std::span<const uint8_t, MATRIX_FILE_SIZE> from) { import_record(to, from); }
void kv_import_point_seg(point_seg& to, std::span<const uint8_t, POINT_SEG_FILE_SIZE> from) { import_record(to, from); }
void kv_import_ai_local(ai_local& to, std::span<const uint8_t, AI_LOCAL_FILE_SIZE> from) { import_record(to, from); }
