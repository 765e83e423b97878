#pragma once

#include <QHash>
#include <QString>

// The key of every branch, from the server's keys file: one line "<branch> <key>", "#"
// starts a comment. A call is accepted only with its branch's key.
class BranchKeys
{
public:
    // Throws std::runtime_error naming the line of a malformed file (never the key).
    static BranchKeys load(const QString& path);
    static BranchKeys parse(const QString& text);

    bool verify(int branch, const QString& key) const;
    int size() const { return static_cast<int>(m_keys.size()); }

    // Shorter keys are refused: a key is all that stands between the network and the data.
    static constexpr int MinimumLength = 8;

private:
    QHash<int, QByteArray> m_keys;
};
