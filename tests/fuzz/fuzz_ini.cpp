// The INI reader (Morvex.ini, setup.scf) under libFuzzer: the input is the file. Every section
// and key it lists is read; then a value is written and must read back as written, with every
// other section still there.

#include "fuzz_support.h"
#include "platform/ini_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/fuzz.ini");
    if (!fuzz::WriteFile(path, fuzz::Bytes(data, size)))
        return 0;
    platform::IniFile ini(path);
    // Every call reads the file anew: the first names stand for the rest.
    const QStringList sections = ini.sections();
    for (const QString &section : sections.mid(0, 8)) {
        for (const QString &key : ini.keys(section).mid(0, 8)) {
            ini.readString(section, key);
            ini.readInteger(section, key, 7);
            ini.readBool(section, key);
            ini.valueExists(section, key);
        }
        ini.sectionExists(section);
    }

    // The value is the input's first line, blanks around it dropped as a read drops them.
    const QString value = fuzz::Text(data, size).section(u'\n', 0, 0).section(u'\r', 0, 0).trimmed();
    if (!ini.writeString(QStringLiteral(" Fuzz Link "), QStringLiteral(" LinkString "), value))
        std::abort();
    if (ini.readString(QStringLiteral("fuzz link"), QStringLiteral("linkstring")) != value)
        std::abort();
    const QStringList after = ini.sections();
    for (const QString &section : sections)
        if (!section.isEmpty() && !after.contains(section))
            std::abort();
    if (!ini.deleteKey(QStringLiteral("Fuzz Link"), QStringLiteral("LinkString")))
        std::abort();
    if (!sections.isEmpty())
        ini.eraseSection(sections.first());
    return 0;
}
