// The data-set packet reader (.cds files: Corps.cds, DBAll, snapshots) under libFuzzer. The
// packet ends in a CRC-32 of the rest; the target writes the right one over the input's last four
// bytes, so that mutations reach the fields and rows instead of dying at the checksum. A packet
// that is read must read back the same after being written again.

#include "dataset/dataset.h"
#include "dataset/values.h"
#include "fuzz_support.h"

#include <QtEndian>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray packet = fuzz::Bytes(data, size);
    if (packet.size() >= 4) {
        const quint32 crc = dataset::detail::crc32(packet.constData(), packet.size() - 4);
        qToLittleEndian(crc, packet.data() + packet.size() - 4);
    }
    dataset::DataSet ds;
    try {
        ds = dataset::DataSet::fromBytes(packet);
    } catch (const dataset::FormatError &) {
        return 0;
    }
    for (int row = 0; row < ds.rowCount(); ++row)
        for (int col = 0; col < ds.fieldCount(); ++col)
            ds.asString(row, col);
    if (!(dataset::DataSet::fromBytes(ds.toBytes()) == ds))
        std::abort();
    if (ds.fieldCount() > 0 && ds.rowCount() > 1) {
        ds.sortBy({ds.fields().at(0).name});
        ds.buildIndex({ds.fields().at(0).name});
    }
    return 0;
}
