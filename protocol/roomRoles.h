#pragma once
// Who the local user and the participants are in a room, and what kind of room session it is.

// Meeting roles of the local user and of participants.
enum MeetingRole : int {
    MeetingRoleNone = 0,
    MeetingRolePresenter = 1,
    MeetingRolePromoted = 2,
    MeetingRoleParticipant = 3,
};

// Kinds of room session.
enum SessionKind : int {
    SessionKindOrdinary = 2, // also the main room of its breakout rooms
    SessionKindBreakout = 3,
    SessionKindPrivateCall = 77, // a call between two people
};
