// Copies single records between memory and their packed little-endian form in a saved game. Whole tables need none of
// this: a byte stream takes them through the same field lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct ai_local;
struct point_seg;
struct vms_angvec;
struct vms_matrix;
struct vms_vector;

constexpr size_t ANGVEC_FILE_SIZE = 6;
constexpr size_t VECTOR_FILE_SIZE = 12;
constexpr size_t MATRIX_FILE_SIZE = 36;
constexpr size_t POINT_SEG_FILE_SIZE = 16;
constexpr size_t AI_LOCAL_FILE_SIZE = 184;

void kv_export_vms_angvec(std::span<uint8_t, ANGVEC_FILE_SIZE> to, const vms_angvec& from);
void kv_export_vms_vector(std::span<uint8_t, VECTOR_FILE_SIZE> to, const vms_vector& from);
void kv_export_vms_matrix(std::span<uint8_t, MATRIX_FILE_SIZE> to, const vms_matrix& from);
void kv_export_point_seg(std::span<uint8_t, POINT_SEG_FILE_SIZE> to, const point_seg& from);
void kv_export_ai_local(std::span<uint8_t, AI_LOCAL_FILE_SIZE> to, const ai_local& from);

void kv_import_vms_angvec(vms_angvec& to, std::span<const uint8_t, ANGVEC_FILE_SIZE> from);
void kv_import_vms_vector(vms_vector& to, std::span<const uint8_t, VECTOR_FILE_SIZE> from);
void kv_import_vms_matrix(vms_matrix& to, std::span<const uint8_t, MATRIX_FILE_SIZE> from);
void kv_import_point_seg(point_seg& to, std::span<const uint8_t, POINT_SEG_FILE_SIZE> from);
void kv_import_ai_local(ai_local& to, std::span<const uint8_t, AI_LOCAL_FILE_SIZE> from);
