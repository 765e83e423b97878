#pragma once

#include "server/CentralStore.h"

#include <QHash>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// The providers the server answers under /VAVurIdarect.VAVurIdar/<name>. A handler takes the
// parsed request and the checked caller and returns the answer; the server has already
// opened the call's transaction on db and commits it when the handler returns.
using ProviderHandler =
    std::function<QJsonObject(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request)>;

class ProviderRegistry
{
public:
    void add(const QString& name, ProviderHandler handler) { m_handlers.insert(name, std::move(handler)); }
    const ProviderHandler* find(const QString& name) const
    {
        auto it = m_handlers.constFind(name);
        return it == m_handlers.constEnd() ? nullptr : &it.value();
    }
    QStringList names() const { return m_handlers.keys(); }

private:
    QHash<QString, ProviderHandler> m_handlers;
};

// The one place where providers are registered (Providers.cpp).
void registerProviders(ProviderRegistry& registry);
