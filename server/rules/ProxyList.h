#pragma once

#include <QString>

#include <optional>

// What the system's proxy list changes in the host and port edits of the
// login panel; an empty optional leaves that edit as it is.
struct ProxyEditChange
{
    std::optional<QString> host;
    std::optional<QString> port;

    bool changesSomething() const { return host.has_value() || port.has_value(); }
    bool operator==(const ProxyEditChange &) const = default;
};

// Reads the system's named-proxy list ("host:port", or per-protocol entries
// such as "http=a:8080;https=b:8443") for the given URL scheme ("http://" or
// "https://"). Scheme prefixes inside the list are ignored; a list of
// several entries without protocol names, a list without an entry for the
// scheme, and an empty list change nothing. The port is the text after the
// first ":" (at most 10 characters), the host the text before it; a host
// written as a bracketed IPv6 address ("[::1]:3128") is taken whole.
ProxyEditChange ParseSystemProxyList(const QString &list, const QString &urlScheme);
