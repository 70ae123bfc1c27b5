/*
 * Gives gtest readable failure output for QString, QStringList and QByteArray values.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable gtest failure messages for Qt's text types.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (const QString &text : list) {
        PrintTo(text, os);
        *os << ' ';
    }
    *os << '}';
}

// Letters, digits and the listed punctuation stay literal; any other byte, including non-ASCII
// bytes and '%', prints as %XX.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "\"" << bytes.toPercentEncoding(" !#$&'()*+,/:;=?@[]<>{}|^~`\\\"").toStdString() << '"';
}
