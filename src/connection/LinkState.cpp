#include "connection/LinkState.h"

TLinkState LinkStateOf(const TLinkView& _View) {
    if (!_View.HasConnector) {
        return lsNoConnector;
    }
    if (_View.Wish) {
        if (_View.Connecting) {
            return lsOpening;
        }
        return _View.ConnectorConnected && _View.Connected ? lsUp : lsDown;
    }
    if (_View.PreviousWish || _View.Connected || _View.ConnectorConnected) {
        return lsDisconnecting;
    }
    return lsIdle;
}

const char* LinkStateName(TLinkState _State) {
    switch (_State) {
    case lsNoConnector:
        return "NoConnector";
    case lsIdle:
        return "Idle";
    case lsDown:
        return "Down";
    case lsOpening:
        return "Opening";
    case lsUp:
        return "Up";
    case lsDisconnecting:
        return "Disconnecting";
    }
    return "?";
}
