/*
 * explain turns a failure's text into a sentence and a detail. Text that is empty after trimming
 * gets a generic sentence. Text with Chinese characters is kept as the program's own. Other text
 * is matched, in lower case, against the known fragments, and the raw text is kept as the detail.
 */
#include "common/ErrorText.h"

#include <QRegularExpression>

namespace ErrorText {

namespace {

struct Known
{
    // Matched with contains against the lowered text, so the stored fragment must already be lower
    // case.
    const char* fragment; // lower case
    const char* sentence;
};

// Most specific first.
const Known known[] = {
    {"malformed", "本店数据库文件已损坏。请不要继续营业，用“数据恢复”从最近的备份恢复，或与维护人员联系。"},
    {"not a database", "打开的文件不是本程序的数据库，或文件已损坏。请检查店铺文件夹，或从备份恢复。"},
    {"database or disk is full", "磁盘已满，数据没有保存。请腾出磁盘空间后再试。"},
    {"disk i/o error", "读写磁盘出错，数据没有保存。请检查磁盘后再试，必要时与维护人员联系。"},
    {"readonly", "数据库文件不能写入，数据没有保存。请检查店铺文件夹的写入权限。"},
    {"read-only", "数据库文件不能写入，数据没有保存。请检查店铺文件夹的写入权限。"},
    {"database is locked", "数据库正被其他程序使用，操作没有完成。请稍后再试。"},
    {"busy", "数据库正被其他程序使用，操作没有完成。请稍后再试。"},
    {"unique constraint", "已有相同编号的记录，这条记录没有保存。请换一个编号。"},
    {"numeric value", "资料中有不是有效数字的值，操作没有完成。请在相关资料中改正后再试。"},
    {"datatype mismatch", "资料中有类型不符的值，操作没有完成。请在相关资料中改正后再试。"},
    {"no such table", "数据库的结构与本程序不符，操作没有完成。请升级程序，或与维护人员联系。"},
    {"no such column", "数据库的结构与本程序不符，操作没有完成。请升级程序，或与维护人员联系。"},
    {"connection refused", "无法连接服务器。请检查网络和服务器地址后再试。"},
    {"timed out", "连接服务器超时。请检查网络后再试。"},
    {"permission denied", "没有权限访问所需的文件或设备。请检查权限设置。"},
    {"no such file", "找不到所需的文件或设备。请检查设置后再试。"},
};

bool isOwnText(const QString& text)
{
    // Any character in U+4E00 to U+9FFF makes the text count as the program's own, even when it is
    // mixed with engine text.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return text.contains(chinese);
}

} // namespace

Explained explain(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {QStringLiteral("操作没有完成，原因不明。请再试一次，必要时与维护人员联系。"), QString()};
    if (isOwnText(text))
        return {text, QString()};
    const QString lower = text.toLower();
    // The first fragment found wins, so table order decides. For "database disk image is
    // malformed", "malformed" matches first and gives the damaged-file sentence.
    for (const Known& k : known) {
        if (lower.contains(QLatin1String(k.fragment)))
            return {QString::fromUtf8(k.sentence), text};
    }
    // An unrecognised engine text gets a generic sentence, and the original is kept as the detail
    // to be noted down.
    return {QStringLiteral("操作没有完成。请记下下面的说明，再试一次，必要时与维护人员联系。"), text};
}

} // namespace ErrorText
