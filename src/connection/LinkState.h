#pragma once

// What the connection manager's pass finds, from the user's wish and the state of the link. Each state
// has its handler in the pass; afterwards the manager's view of the link follows the connector's (that
// is where a link that has come up is identified and one that went down is reported).
enum TLinkState {
    lsNoConnector,   // no connector to drive: the link counts as down
    lsIdle,          // no connection wanted and nothing open
    lsDown,          // wanted but down (a first connect, or a lost link): the connector is opened
    lsOpening,       // wanted and an opening under way: its failures are watched
    lsUp,            // wanted and up
    lsDisconnecting, // not wanted (any more) but something is open: goodbye, then the connector closes
};

// The flags a pass decides by.
struct TLinkView {
    bool HasConnector = false;
    bool Wish = false;         // the user wants to be connected
    bool PreviousWish = false; // ... and did on the pass before
    bool Connecting = false;
    bool Connected = false;          // the manager's view of the link
    bool ConnectorConnected = false; // the connector's
};

TLinkState LinkStateOf(const TLinkView& _View);
// The state's name, for log lines and test names.
const char* LinkStateName(TLinkState _State);
