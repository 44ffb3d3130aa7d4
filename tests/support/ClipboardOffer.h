#pragma once

// The clipboard as another program fills it.

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QLatin1String>
#include <QMimeData>

#include <initializer_list>
#include <utility>

/// Puts `formats` (MIME type and bytes) on the clipboard, as another program would.
inline void offer(std::initializer_list<std::pair<const char*, QByteArray>> formats)
{
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(QLatin1String(format), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}
