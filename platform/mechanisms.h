#pragma once

// Switches that turn the snapshot's mechanisms off one at a time, so that a benchmark can measure
// each on and off in one run (BM_SnapshotMechanisms). Kept only while they are measured.
namespace platform {

struct Mechanisms {
    bool readers = true;           // the statement tables read side by side, one reader each
    bool join = true;              // the readers' columns joined side by side
    bool indexWhileWriting = true; // the index made while the file is written
    bool mapped = true;            // column blocks from 256 KB mapped apart and given back
    bool huge = true;              // column blocks from hugeFrom bytes in huge pages
    unsigned long hugeFrom = 32ul << 20;
    bool shared = true;            // cells of one text share its characters
    bool trim = true;              // free memory given back after a large snapshot
};

inline Mechanisms &mechanisms()
{
    static Mechanisms m;
    return m;
}

} // namespace platform
