#pragma once
// A stored proxy port takes its proxy into use only from 1 to 65535: a link's port is 16 bits, and a
// larger value (stored by an older client) would otherwise reach another port. Both the connection layer
// and the speech client read the stored ports through this.

constexpr int kMaxProxyPort = 65535;

constexpr bool isUsableProxyPort(int port)
{
    return port >= 1 && port <= kMaxProxyPort;
}
