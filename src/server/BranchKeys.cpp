#include "server/BranchKeys.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

BranchKeys BranchKeys::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取密钥文件：%1").arg(path).toStdString());
    return parse(QString::fromUtf8(file.readAll()));
}

BranchKeys BranchKeys::parse(const QString& text)
{
    BranchKeys keys;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        const int hash = static_cast<int>(line.indexOf(QLatin1Char('#')));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        bool ok = false;
        const int branch = parts.at(0).toInt(&ok);
        const auto fail = [i](const char* what) {
            return std::runtime_error(
                QStringLiteral("密钥文件第 %1 行：%2").arg(i + 1).arg(QString::fromUtf8(what)).toStdString());
        };
        if (parts.size() != 2 || !ok)
            throw fail("应为“分店编号 密钥”");
        if (parts.at(1).size() < MinimumLength)
            throw fail("密钥至少 8 个字符");
        if (keys.m_keys.contains(branch))
            throw fail("分店编号重复");
        keys.m_keys.insert(branch, parts.at(1).toUtf8());
    }
    return keys;
}

bool BranchKeys::verify(int branch, const QString& key) const
{
    auto it = m_keys.constFind(branch);
    if (it == m_keys.constEnd())
        return false;
    // Compared in constant time, so the answer's timing tells nothing about the key.
    const QByteArray given = key.toUtf8();
    const QByteArray& expected = it.value();
    unsigned char diff = given.size() == expected.size() ? 0 : 1;
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected.at(i) ^ (i < given.size() ? given.at(i) : 0));
    return diff == 0;
}
