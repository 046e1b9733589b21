#pragma once
// The permission ids of the protocol, each named once after what it allows. An id is the bit number
// in a permission byte array (PermissionBytes). Here rather than in protocol/ because the participant
// and room records below the protocol test them too.

// Room permissions: what the local user may do in a room (RoomApi::hasPermission), what a participant's
// client offers (UserRecord::hasPermission), and the user's rights in a room of the manager's room list
// (RoomRecord::hasPermission). The presenters' choices for the participants use the same ids.
enum class RoomPermission : int {
    ModifyContent = 0, // add and change content items
    ContentPanel = 1, // see the content panel and open content
    DeleteContent = 2,
    DeleteRoom = 3, // room list
    RenameRoom = 4, // room list
    Invite = 5, // invite users into the room
    ManageRoomAccess = 6, // room list
    CreateKeys = 7, // quick room keys
    ScheduleEvents = 8,
    Snapshots = 9, // snapshots of the desktop or a region; sharing a region
    MailParticipant = 10,
    PrivateChat = 11,
    RoomChat = 12, // also saving and printing the chat
    SendChat = 13,
    Camera = 14,
    Speaker = 15,
    Microphone = 16,
    SendFiles = 17,
    ReceiveFiles = 18, // also: a participant's client takes files
    AudioCallsAndVideoMail = 19,
    AudioCalls = 20,
    TelephoneBridge = 21,
    Events = 22, // the room's meeting events, as 8 does
    ChangeRole = 23, // change another user's meeting role
    Eject = 24,
    Share = 25, // the screen, an application or a web tour
    ViewAllQuestions = 28,
    AddQuestions = 29,
    DeleteQuestions = 30,
    Handouts = 31, // the handouts folder and content export
    RaiseHand = 32,
    LowerHands = 33, // hands down, one or all
    People = 34, // the people list
    ViewProfile = 35,
    Pointers = 36,
    DrawingTools = 37,
    EraseAnnotations = 38,
    NavigateContent = 39, // pages and history
    Notes = 40,
    CreateSurveys = 41,
    AddAnswers = 43,
    OverrideMicAndCamera = 44, // allow or disallow a participant's microphone and camera
    CreateTimers = 45,
    Applaud = 46,
    YesNoPolls = 47,
    RecordOnClient = 49,
    EventHistory = 50, // room list
    PersistentKeys = 52,
    MoveUsers = 53, // move users to another room
    AvRemoteControl = 54, // ask for remote control of a participant's audio and video
    PresentationKeys = 55,
    AudienceDetails = 56,
    Print = 57,
    Export = 58, // export and save
    SeeBreakouts = 59,
    ManageBreakouts = 60,
    RoomMessage = 61,
    CreateUrls = 63,
    LinkProperties = 64,
    CreateBusinessCards = 66,
    CardProperties = 67, // a business card's properties
    CreateTaskLists = 69,
    TaskLists = 70,
    EditTables = 71,
    TableShape = 72,
    TableCells = 73,
    FullCallHistory = 74, // the whole chat history of a private call room
    BlockPrivateChat = 75, // refuse private chat for oneself
    SystemInfo = 77, // get a participant's system information
    RemoteDesktop = 78, // request remote control of a participant's desktop
    RemoteAudio = 80, // a participant's audio may be controlled remotely
    RemoteVideo = 81,
    RemoteLight = 82,
    AcceptsRemoteControl = 83, // a participant's client
    RemoteMicLevel = 84, // a participant's microphone level may be set remotely
    RemoteSpeakerLevel = 85,
    Bookmarks = 86,
    ChatTranslation = 87, // the chat's language tools and speech translation
    JoinsBreakouts = 88, // a participant's client
    AcceptsPrivateChat = 90, // a participant's client
    CodecColumn = 92, // the codecs column of the audience details
    HasCamera = 93, // a participant's client
    TakeRemoteControl = 94,
    ReportsSystemInfo = 95, // a participant's client
    HandUpQueue = 96, // see the hand-up queue
    RoomConfiguration = 97, // choose what the participants may do
    Timers = 98,
    Surveys = 99,
    RecordOnServer = 100,
    DeleteChat = 101, // chat lines and history
    StartPage = 102,
    KeepRecordings = 104, // the recordings choice of the delete dialogs
    BridgeCalls = 105, // telephone calls through the bridge
    AddSearchTags = 106, // add search tags and keywords to a content item
    EditSearchTags = 107, // change the fields of an item's search tags and keywords
    DeleteSearchTags = 108, // delete an item's search tags and keywords
    SeeSearchTags = 109, // see an item's search tags and keywords
    LaunchForAll = 110, // launch an item for everyone
    TransferControl = 113, // hand the shared desktop's keyboard and mouse to another participant
    QrCodes = 116, // show and print a content item's QR code
    AsksToShare = 117, // a participant's client may be asked to share the screen
    AskToShare = 118, // ask a participant to share the screen
    Assistant = 120, // the chat's assistant buttons
};

// Account permissions: what the signed-on account may do (the own account's permission bytes).
enum class AccountPermission : int {
    ChatWithContacts = 2, // chat with contacts and invite them
    GroupAccess = 7, // manage and delete a room group's access
    ProfilePicture = 9,
    ViewProfiles = 10, // a contact's profile
    ChangeEmailAddress = 15,
    EditNames = 16,
    ChangePassword = 17,
    PersonalInformation = 21, // the settings' personal information page
};
