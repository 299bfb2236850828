// Writing the REGEDIT4 text form of a hive.
#include "platform/registry/detail/Regedit4.h"

namespace winreg {
namespace {

// regedit breaks long hex lists after a comma with "\" and goes on indented by two spaces.
constexpr qsizetype kHexLineWidth = 76;

QByteArray quoted(const QByteArray& text)
{
    QByteArray out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Decides between the quoted form and hex. The sole NUL has to be the last byte: "ab" without one
// gives indexOf -1 against 1 and is refused. Empty data needs its own test, because -1 would equal
// size() - 1 and valueLine then chops a byte that is not there.
bool isPlainString(const RegValue& value)
{
    const QByteArray& data = value.data;
    return value.type == REG_SZ && !data.isEmpty() && data.indexOf('\0') == data.size() - 1 && !data.contains('\n')
        && !data.contains('\r');
}

QByteArray hexByte(char byte)
{
    return QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
}

QByteArray valueLine(const RegValue& value)
{
    QByteArray line = value.name.isEmpty() ? QByteArray("@") : quoted(value.name);
    line += '=';
    if (isPlainString(value)) {
        line += quoted(value.data.chopped(1));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number = 0;
        // The data is little-endian, so the last byte goes in first: 78 56 34 12 becomes
        // dword:12345678.
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        line += "dword:" + QByteArray::number(number, 16).rightJustified(8, '0');
    } else {
        // A REG_DWORD that is not four bytes long also lands here, as hex(4):.
        line += value.type == REG_BINARY ? QByteArray("hex:") : "hex(" + QByteArray::number(value.type, 16) + "):";
        qsizetype width = line.size();
        for (qsizetype i = 0; i < value.data.size(); ++i) {
            // Room for two digits and a comma. After "hex:" (width 4) 24 bytes reach 76, so the
            // 25th starts a new line. The first byte stays beside the name, however long that is.
            if (i > 0 && width + 3 > kHexLineWidth) {
                line += "\\\n  ";
                width = 2;
            }
            line += hexByte(value.data[i]);
            width += 2;
            if (i + 1 < value.data.size()) {
                line += ',';
                ++width;
            }
        }
    }
    line += '\n';
    return line;
}

void writeKey(const RegKey& key, const QByteArray& path, bool isRoot, QByteArray& out)
{
    // A root with nothing of its own gets no section; a subkey does even when empty, or it would
    // be lost.
    if (!isRoot || key.readOnly || !key.values.empty()) {
        out += "\n[" + path + "]\n";
        if (key.readOnly)
            out += QByteArray(kReadOnlyMarker) + '\n';
        for (const RegValue& value : key.values)
            out += valueLine(value);
    }
    for (const RegKey& subkey : key.subkeys)
        writeKey(subkey, path + '\\' + subkey.name, false, out);
}

} // namespace

QByteArray writeRegedit4(const RegKey& root)
{
    QByteArray out = "REGEDIT4\n";
    writeKey(root, root.name, true, out);
    return out;
}

} // namespace winreg
