/*
 * Makes room in a ByteWriter, or marks it failed if it can't grow.
 */
#include "core/byte_stream.h"

bool ByteWriter::grow(size_t count) {
    if (!grows_) {
        failed_ = true;
        return false;
    }
    storage_.resize(2 * (position_ + count));
    // The resize may have moved the storage, so the view is taken afresh.
    buffer_ = storage_;
    return true;
}
