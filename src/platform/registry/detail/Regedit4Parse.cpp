// Reading the REGEDIT4 text form of a hive.
#include "platform/registry/detail/Regedit4.h"

#include <QByteArrayList>

#include <optional>

namespace winreg {
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Refuses an empty text, so a missing number is not read as 0. With maxDigits at most 8 the result
// fits a DWORD: "1F" gives 1 * 16 + 15 = 31.
std::optional<DWORD> parseHexNumber(const QByteArray& text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    DWORD number = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + DWORD(digit);
    }
    return number;
}

// Reads a quoted text starting at the opening quote at `pos`; leaves `pos` after the closing quote.
// "\\" and "\"" stand for one backslash and one quote; any other backslash is taken as it stands.
bool readQuoted(const QByteArray& line, qsizetype& pos, QByteArray& out)
{
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"')
            return true;
        // The character after the backslash is consumed here, so an escaped quote does not end the
        // text: "a\"b" yields a"b, while in "C:\dir" the backslash stays.
        if (c == '\\' && pos < line.size() && (line[pos] == '\\' || line[pos] == '"')) {
            out += line[pos++];
            continue;
        }
        out += c;
    }
    return false;
}

void skipSpaces(const QByteArray& line, qsizetype& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

// Walks the lines once, with next_ as the next unread line. A header sets key_, and the values
// after it go into that key; the first fail() fills result_.error, which stops run() and makes
// ok() false. run() moves the result out, so a Parser serves for one text.
class Parser {
public:
    Parser(const QByteArray& text, const QByteArray& rootName)
        : rootName_(rootName)
    {
        QByteArray body = text;
        // A UTF-8 byte order mark would otherwise stick to the signature and make it unequal to
        // REGEDIT4.
        if (body.startsWith("\xEF\xBB\xBF"))
            body.remove(0, 3);
        lines_ = body.split('\n');
        for (QByteArray& line : lines_) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        result_.root.name = rootName;
    }

    HiveText run()
    {
        if (!readSignature())
            return std::move(result_);
        while (next_ < lines_.size() && result_.ok()) {
            // Taken before next_ moves, because readHexValue may advance next_ over continuation
            // lines, and errors name the line the entry starts on.
            const qsizetype index = next_++;
            readLine(lines_[index].trimmed(), index);
        }
        return std::move(result_);
    }

private:
    // Blank lines may come before the signature, but not a comment or key. A text of blank lines
    // alone is an empty hive.
    bool readSignature()
    {
        while (next_ < lines_.size() && lines_[next_].trimmed().isEmpty())
            ++next_;
        if (next_ == lines_.size())
            return true; // an empty file is an empty hive
        if (lines_[next_].trimmed() != "REGEDIT4")
            return fail(next_, QStringLiteral("the first line is not REGEDIT4"));
        ++next_;
        return true;
    }

    bool fail(qsizetype index, const QString& what)
    {
        result_.error = what;
        result_.errorLine = int(index) + 1;
        return false;
    }

    void readLine(const QByteArray& line, qsizetype index)
    {
        if (line.isEmpty())
            return;
        // Blank lines return before this point, so they may stand between a header and its
        // read-only marker; a comment or value in between uses up the chance.
        const bool followsHeader = afterHeader_;
        afterHeader_ = false;
        if (line.startsWith(';')) {
            // The marker counts only as the first line after a header; other comments are skipped.
            if (followsHeader && line == kReadOnlyMarker)
                key_->readOnly = true;
            return;
        }
        if (line.startsWith('['))
            readHeader(line, index);
        else if (line.startsWith('"') || line.startsWith('@'))
            readValue(line, index);
        else
            fail(index, QStringLiteral("a line that is neither a key, a value nor a comment"));
    }

    void readHeader(const QByteArray& line, qsizetype index)
    {
        if (!line.endsWith(']') || line.size() < 2) {
            fail(index, QStringLiteral("a key header without its closing bracket"));
            return;
        }
        const QByteArray path = line.mid(1, line.size() - 2);
        if (path.startsWith('-')) {
            fail(index, QStringLiteral("a key deletion, which a hive cannot hold"));
            return;
        }
        // [HKEY_CURRENT_USER\A\B] splits into the root name, A and B; the root is checked and
        // dropped, leaving A and B as the path.
        QByteArrayList names = path.split('\\');
        if (!namesEqual(names.front(), rootName_)) {
            fail(index, QStringLiteral("a key outside the root %1").arg(QString::fromUtf8(rootName_)));
            return;
        }
        names.removeFirst();
        if (names.size() > kMaxKeyDepth) {
            fail(index, QStringLiteral("a key nested deeper than %1 levels").arg(kMaxKeyDepth));
            return;
        }
        for (const QByteArray& name : names) {
            if (name.isEmpty()) {
                fail(index, QStringLiteral("a key path with an empty name"));
                return;
            }
        }
        // Growing the tree may move keys in memory, so key_ is set anew at each header and no key
        // is added between headers. A repeated header finds the existing key and adds to it.
        key_ = &ensureKey(result_.root, names);
        afterHeader_ = true;
    }

    void readValue(const QByteArray& line, qsizetype index)
    {
        if (!key_) {
            fail(index, QStringLiteral("a value before the first key header"));
            return;
        }
        RegValue value;
        qsizetype pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (!readQuoted(line, pos, value.name)) {
            fail(index, QStringLiteral("a value name without its closing quote"));
            return;
        }
        skipSpaces(line, pos);
        if (pos >= line.size() || line[pos] != '=') {
            fail(index, QStringLiteral("a value name not followed by ="));
            return;
        }
        ++pos;
        skipSpaces(line, pos);
        const QByteArray rest = line.mid(pos);
        if (rest.startsWith('"')) {
            qsizetype textPos = 0;
            if (!readQuoted(rest, textPos, value.data) || !rest.mid(textPos).trimmed().isEmpty()) {
                fail(index, QStringLiteral("a string value that does not end with its closing quote"));
                return;
            }
            value.type = REG_SZ;
            // The text form leaves out the terminating NUL, so "ab" is stored as three bytes.
            value.data += '\0';
        } else if (rest.toLower().startsWith("dword:")) {
            const auto number = parseHexNumber(rest.mid(6).trimmed(), 8);
            if (!number) {
                fail(index, QStringLiteral("a dword value that is not a hexadecimal number"));
                return;
            }
            value.type = REG_DWORD;
            // Lowest byte first, whatever the machine: dword:00000102 becomes 02 01 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                value.data += char((*number >> shift) & 0xFF);
        } else if (rest.toLower().startsWith("hex")) {
            if (!readHexValue(rest, value, index))
                return;
        } else {
            fail(index,
                 rest == "-" ? QStringLiteral("a value deletion, which a hive cannot hold")
                             : QStringLiteral("value data of an unknown form"));
            return;
        }
        // A name given twice in one key keeps its first spelling and place and takes the later
        // type and data.
        key_->setValue(std::move(value));
    }

    // hex:bytes or hex(type):bytes; a line ending in "\" goes on in the next line.
    bool readHexValue(const QByteArray& rest, RegValue& value, qsizetype index)
    {
        const qsizetype colon = rest.indexOf(':');
        if (colon < 0)
            return fail(index, QStringLiteral("hex data without its colon"));
        const QByteArray kind = rest.left(colon).toLower();
        if (kind == "hex") {
            value.type = REG_BINARY;
        } else if (kind.startsWith("hex(") && kind.endsWith(')')) {
            // Cuts out what stands between the brackets: hex(2) has 6 characters, so one is taken
            // from position 4. Empty brackets are refused by parseHexNumber.
            const auto type = parseHexNumber(kind.mid(4, kind.size() - 5), 8);
            if (!type)
                return fail(index, QStringLiteral("a hex value type that is not a hexadecimal number"));
            value.type = *type;
        } else {
            return fail(index, QStringLiteral("value data of an unknown form"));
        }
        QByteArray list = rest.mid(colon + 1).trimmed();
        while (list.endsWith('\\')) {
            list.chop(1);
            if (next_ >= lines_.size())
                return fail(index, QStringLiteral("hex data continued past the end of the file"));
            list += lines_[next_++].trimmed();
        }
        if (list.trimmed().isEmpty())
            return true; // a value with no data at all
        // An empty item fails, so a trailing comma or two in a row refuse the hive.
        for (const QByteArray& item : list.split(',')) {
            const auto byte = parseHexNumber(item.trimmed(), 2);
            if (!byte)
                return fail(index, QStringLiteral("hex data with an item that is not a byte"));
            value.data += char(*byte);
        }
        return true;
    }

    QByteArray rootName_;
    QByteArrayList lines_;
    qsizetype next_ = 0;
    HiveText result_;
    RegKey* key_ = nullptr; // the key the following values belong to
    bool afterHeader_ = false;
};

} // namespace

HiveText parseRegedit4(const QByteArray& text, const QByteArray& rootName)
{
    return Parser(text, rootName).run();
}

} // namespace winreg
