<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Ostrel Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IM Manager - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A newer version is available: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright © 2008-2026 Ostrel. All rights reserved. Ostrel Palvek and the Ostrel logo are trademarks of Ostrel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>256 bit SSL AES Encryption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secured communication used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>website </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Ostrel Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This product includes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Telvar Technology</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software developed by the OpenSSL Project for use in the OpenSSL Toolkit, and cryptographic software written by its authors - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VP8 includes software developed by Google (2010)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WebM (for video encoding) - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opus (for audio encoding) - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddBreakoutDlg</name>
    <message>
        <source>Add breakout room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Breakout name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of breakouts to create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that breakout already exists. (Names are case insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the number of breakout rooms must be between 1 and %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of breakout rooms allowed is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, this request would create duplicate names.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddBuddyWidget</name>
    <message>
        <source>Select the &quot;Find&quot; button below to search for a contact to add.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter email address of contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address of contact to add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address has invalid format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An email has been sent to the above address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request Timed Out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Add&quot; button if this is the correct contact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name:	%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email:   	%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone:   	%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country/Region: 	%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That account does not exist.  Auto forward an invite through email now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Buddy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddFolderDlg</name>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AudienceDetailDialog</name>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audience details - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Html Files (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audience details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes/No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timezone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room Ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP resets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP resets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Gaps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Recv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Recv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Recv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Codecs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bars</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AudienceDetailView</name>
    <message>
        <source>View profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AudioVideoHelpForm</name>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Audio/Video settings allow you to configure and tune your A/V devices. Changes made to the Audio/Video settings are automatically saved. Palvek always attempts to return to the last configuration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select your microphone, speaker, and camera from the drop down list of available devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust your speaking volume using the Microphone volume control. Adjust the volume you hear through the speakers using the Speaker volume control.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes background noise (car/airplane engine, PC fan, and other peoples&apos; conversations).  The recommended setting is High, but if you are being told that your audio is cutting out or words are being clipped, switch from High to Low.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Different libraries may work better depending on the audio devices and operating system.  If you are having trouble with audio, you can select another library.  It can take a few seconds for the audio to reinitialize when the library is changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the &quot;Start test&quot; button to verify your A/V devices are functioning and configured to your liking. During the A/V test, the Audio signal graphs and the Video screen(s) will be shown. As you speak, you will hear and see the results in the graphs. Adjust the volume settings and position the camera to your liking. While the A/V test is running, you will not be seen or heard by others in the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BaseDialog</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BreakoutDialogs</name>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, room names cannot contain &apos;&amp;&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BreakoutTree</name>
    <message>
        <source>The selected user is already in that breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected user has an old version of Palvek and cannot use breakouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected user cannot use breakouts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BreakoutView</name>
    <message>
        <source>Breakout rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow participant room navigation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End breakouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto-assign participants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete breakout room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete breakout %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete breakout rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete ALL breakout rooms?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, message cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message from %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send message to all breakouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send message to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selected user</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BuddyGroupItem</name>
    <message>
        <source>%1 (%2 Online)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallCustomPopup</name>
    <message>
        <source>Leave message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CenterStageToolBar</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pointers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for &amp;actual size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print previe&amp;w...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xport ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;No pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dot pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Arrow pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Picture pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Highlighter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Oval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Filled oval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Squa&amp;re</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filled s&amp;quare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Penc&amp;il</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calli&amp;graphy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Erase all annotations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase all annotations?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for actual size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for fit to p&amp;age</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for fit to page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatRecvText</name>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn &amp;translate chat off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete chat history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn &amp;translate chat on</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatWidget</name>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter chat here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to delete content in this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many characters: %1.
Please limit your chat message to less than %2 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your message was not sent because the room is not connected. It is still in the input box; press Enter to try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chat history is full. Older entries will be discarded as new lines are added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please save and clear chat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is typing a chat message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete chat history?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete message?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to play this recording</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComboFontAction</name>
    <message>
        <source>Font proportional</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font fixed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font type </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComboSizeAction</name>
    <message>
        <source>Font size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfirmAddBuddyDlg</name>
    <message>
        <source>%1 would like to add you as a contact.
Do you want to accept?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactsToolPane</name>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContentTree</name>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Book&amp;mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to bookmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear bookmar&amp;k</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Small icon list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Large icon list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Content carousel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task List </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whiteboard </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete folder &quot;%1&quot; and all of its contents?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete
%1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to delete content in this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete ALL room content?
Warning: This will also delete recordings that belong to this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete ALL room content?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try your drag and drop again.  Palvek was busy gathering your file(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export folder to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A %1 with that name already exists.  Choose a different location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - converting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - processing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - compressing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - hosting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files found to transfer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to save content in this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to create tables.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to add content.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task &amp;list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Survey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time&amp;r</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Whiteboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate QR code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clos&amp;e</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share &amp;handouts folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop sharing &amp;handouts folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Set as start page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lear start page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all room conten&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Con&amp;vert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;roperties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose content panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Business card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vie&amp;w</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The content tree is being modified by another user.  Please wait a few minutes and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CountryComboBox</name>
    <message>
        <source>Afghanistan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aland Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Albania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>American Samoa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Andorra</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angola</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anguilla</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antarctica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antigua and Barbuda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Argentina</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Armenia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aruba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Australia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Austria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Azerbaijan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bahamas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bahrain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bangladesh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Barbados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Belarus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Belgium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Belize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Benin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bermuda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bhutan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bolivia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bonaire, Saint Eustatius and Saba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bosnia and Herzegovina</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Botswana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bouvet Island</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>British Indian Ocean Territory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brunei Darussalam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burkina Faso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burundi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambodia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cameroon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cape Verde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cayman Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Central African Republic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>China</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Christmas Island</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cocos (Keeling) Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colombia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comoros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Congo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Congo, Democratic Republic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cook Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Costa Rica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cote D&apos;Ivoire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Croatia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curacao</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyprus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czech Republic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Denmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Djibouti</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dominica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dominican Republic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ecuador</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El Salvador</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equatorial Guinuea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eritrea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estonia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethiopia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Falkland Islands (Malvinas)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Faroe Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fiji</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>France</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French Guiana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French Polynesia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French Southern Territories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gabon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gambia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Georgia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Germany</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ghana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gibraltar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greece</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greenland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grenada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guadeloupe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guatemala</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guernsey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guinea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guinea-Bassau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guyana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Haiti</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heard Island and McDonald Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holy See (Vatican City State)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Honduras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hong Kong SAR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iceland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>India</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indonesia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iraq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Isle of Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Israel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jamaica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jersey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jordan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kazakhstan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kenya</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kiribati</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korea, Republic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kuwait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kyrgyzstan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lao People&apos;s Democratic Republic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lebanon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lesotho</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Liberia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Libyan Arab Jamahiriya</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Liechtenstein</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lithuania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Luxembourg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Macau SAR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Macedonia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Madagascar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malawi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maldives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mali</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marshall Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Martinique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mauritania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mauritius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mayotte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Micronesia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moldova</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monaco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mongolia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Montenegro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monteserrat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mozambique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Myanmar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Namibia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nauru</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nepal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Caledonia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Zealand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nicaragua</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Niger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nigeria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nieu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Norfolk Island</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Northern Mariana Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Norway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pakistan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palestinian Territory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Panama</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Papau New Guinea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paraguay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peru</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Philippines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitcairn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Poland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portugal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puerto Rico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qatar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reunion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Romania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian Federation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rwanda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Barthelemy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Helena, Ascension and Tristan Da Cunha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Kitts and Nevis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Lucia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Martin (French Part)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Pierre and Miquelon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saint Vincent and the Grenadines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Samoa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>San Marino</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sao Tome and Principe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saudi Arabia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Senegal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serbia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seychelles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sierra Leone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sint Maarten (Dutch Part)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slovakia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slovenia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solomon Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Somalia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>South Africa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>South Georgia and South Sandwich Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sri Lanka</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suriname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Svalbard and Jan Mayen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swaziland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taiwan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tajikistan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tanzania</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thailand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timor-Leste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Togo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tokelau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tonga</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trinidad and Tobago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turkmenistan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turks and Caicos Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuvalu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uganda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukraine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United Arab Emirates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United Kingdom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United States</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United States Minor Outlying Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uraguay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uzbekistan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vanuatu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Venezuela</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Viet Nam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virgin Islands, British</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virgin Islands, U.S.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallis and Futuna</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Western Sahara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yemen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zambia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zimbabwe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreateAccountWidget</name>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a New Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Terms of Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receive email from Ostrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I would like to receive email about products, service updates, offers or events from Ostrel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to Log In page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address has invalid format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incomplete Form.  Please fill in the missing fields:
 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Name
 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Name
 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email
 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The minimum password length is 6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The two passwords do not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords cannot contain &apos;&lt;&apos; or &apos;&gt;&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must accept the
&quot;Ostrel Terms of Use&quot; to create an account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new language setting will be applied when Palvek is restarted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomPopup</name>
    <message>
        <source>Palvek Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomizeStatusDlg</name>
    <message>
        <source>Available messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Away messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not disturb messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize messages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeleteGroupAccessDlg</name>
    <message>
        <source>Delete group access for user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address of user to be removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove access for all users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter an email address.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DragInviteWaitDialog</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditEventWidget</name>
    <message>
        <source>Event name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Teleconference or other information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity may be ordered up to %1 maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(local time)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To order facilitation or recording for your event, go to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Palvek Event Services</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOTE: Optional services (facilitation and recording) must be ordered 3 full business days in advance, so please allow for this when scheduling events.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The capacity must be between 1 and %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing Event Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time cannot be so far in the past.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End time must be later than start time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This event no longer exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No changes to the event were found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the event information?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditProfilePictureDialog</name>
    <message>
        <source>Change profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile Image File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditProfilePictureForm</name>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size: 150 x 150</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size: 50 x 50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditTextDialog</name>
    <message>
        <source>Type here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text is too long (%1 characters max)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text can only have %1 lines</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileConversionDialog</name>
    <message>
        <source>MS PowerPoint and/or PDF files should be converted for displaying:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>always</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep original document when it is converted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t ask again (can be re-enabled via Palvek Settings options)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileTransferDlg</name>
    <message>
        <source>* Use caution as files are not virus checked *</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send files to: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files from: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Transfer size %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files to transfer: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files to receive: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent: %1     Rate: %2     Estimated time left: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transferring: %1% of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files to transfer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for %1 to Accept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Save Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of the files with the same names exist under this directory.
Do you want to overwrite them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined your file transfer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilesDialog</name>
    <message>
        <source>File or folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File or folder name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GiveControlQuery</name>
    <message>
        <source>Remote control request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek request remote control dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have received a request for remote control.

Do you want to accept?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have received a request for remote control from %1.

Do you want to accept?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes, accept request for remote control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> from </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No, do not accept remote control request</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GiveCtrlDlg</name>
    <message>
        <source>Transfer control to: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esc to stop remote control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically continue remote control after restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows logon name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Domain(optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a user before assigning control.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information to log into Windows was not supplied, so will not perform an automated login.  Remote control will continue after windows login.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpCustomPopup</name>
    <message>
        <source>Don&apos;t show this again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HostedVideoContentWidget</name>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch video for me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy video link to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email video link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Details: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, recording is not available right now.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HostedVideoProperties</name>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dimensions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Url</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageMenu</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvitationDetailsForm</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Below are the invitation details that you can copy and paste into your own email message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy invitation details to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InviteByEmailInvitationDetailsDlg</name>
    <message>
        <source>Invite by email - Invitation details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation details copied to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InviteContactDialog</name>
    <message>
        <source>Invite contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite selected user into this room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show offline contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show contact p&amp;ictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 is pending and cannot be invited into the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a contact, not a group, before clicking the Invite button</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InviteContactSelectOptionsDialog</name>
    <message>
        <source>Invite %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop-up invitation was sent to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for a response...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel pop-up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 does not wish to be disturbed right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InviteContactSelectRoleDialog</name>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select role for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InviteEmailAddressesDlg</name>
    <message>
        <source>Event invitation email addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send invitation to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enter addresses separated by space or by semicolon(;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter at least one valid email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exceeded limit of 100 email addresses.  Please remove some addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid email address.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InviteRoomDialog</name>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyPairDialog</name>
    <message>
        <source>Revoke keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to destroy these keys? Revoked keys can never be reused.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KioskWelcome</name>
    <message>
        <source>Ostrel Palvek Kiosk</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogInWithKeyWidget</name>
    <message>
        <source>Chinese (Simplified)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Traditional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Terms of use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open terms of use web page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open privacy statement web page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogonWidget</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email or key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember my logon information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please complete the log in using your organization&apos;s authentication page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot my password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get instructions to reset your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your email or a key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a registered account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The organization log in did not complete in the expected time. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to connect to Ostrel Palvek. Please verify your network is working and if so,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account has been created and an email has been sent. Before you log in you must validate your account by opening your email and activating the account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must supply your email to reset your password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in using your organization authentication failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must accept the &quot;Ostrel Terms of use&quot; to enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a user name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a key.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaSurface</name>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaWidget</name>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for fit to page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual size - click for fit to page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot your video to content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture-in-picture mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn picture-in-picture mode on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send contents of remote clipboard to local clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send contents of local clipboard to remote clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bring to front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Send to back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;ut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cop&amp;y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore original size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Erase all annotations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Popup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Gallery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to page - click for actual size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click for actual size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpin video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn picture-in-picture mode off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press: OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press: ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MeetingEventDlg</name>
    <message>
        <source>Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presenter key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participant key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOTE: Optional Event Services (facilitation and recording) must be ordered 3 full business days in advance, so please allow for this when scheduling events.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter as presenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter as participant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy selected key to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the attend URL for the selected key to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help for events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select an event to delete from the table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete event?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a key to copy from the table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;attend link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy event detail&amp;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create calendar &amp;item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter as p&amp;resenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter as &amp;participant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional information:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(see below for details)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test your connection and devices in Palvek prior to the event:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek Event:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MgrModel</name>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [Pending]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role: %1, Owner&apos;s email: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (access with key)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModifyBreakoutDlg</name>
    <message>
        <source>Rename breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Breakout name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that breakout already exists. (Names are case-insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MyPresenceTab</name>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkHealthCustomPopup</name>
    <message>
        <source>Health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotesWidget</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print previe&amp;w...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &amp;html</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &amp;txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;ormat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align &amp;left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align &amp;right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Justify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+J</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bullets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Circle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Square</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D&amp;ecimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Alpha lower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alpha &amp;upper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Roman lower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R&amp;oman upper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export html</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1[*] - %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rich Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I&apos;m editing this note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take notes editing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another user is editing this note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is editing this note</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OfferRoomAccessDlg</name>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room access offer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have been offered access to a room:

Room name: %1
Room owner: %2
Access role: %3

Do you want to accept?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Palvek</name>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSL Error when connecting, contact Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change status menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Palvek
My Status: Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Palvek
My Status: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructions to reset your password have been sent in email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - Unable to reset password. Please contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - Unable to reset password: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that key is not yet valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that key has expired.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that key is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You logged in from another computer (or by running more than once from this computer).

 Closing this session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account language setting has changed.  The new language setting will be applied when Palvek is restarted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No rooms to enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verification message resent. Please check your email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 is pending and cannot be invited into a room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation sent...
Waiting for a response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation sent...
Waiting for %1 to respond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined to enter the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is inviting you into a room.  Would you like to accept?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek has sent an email invitation for this event to %0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek has sent email invitations for this event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry your session was lost.  You may need to retry your last operation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Do you want Palvek to resend your verification email?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contact support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost server connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The breakout session has ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have been removed from the breakout session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have been moved to another breakout session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translation Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unimplemented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech not recognized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords cannot be remembered on this computer: the folder %1 cannot be used to keep them safe, so none was saved. You will be asked for them again next time.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresenceWidget</name>
    <message>
        <source>Group name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that group name already exists. (Names are case-insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact &amp;group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete grou&amp;p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rename group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Move to the group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename contact group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact group name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At least one group is required. You can&apos;t delete the last group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete group - %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can&apos;t delete a group that has contacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove %1 from your contacts?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) is looking for you in Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) sent you a message from Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of contacts (%1) has been reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can&apos;t add yourself as a contact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined to be added as a contact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter email of contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address has invalid format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An invite has been sent to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is now online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awa&amp;y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Do not disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create custo&amp;m...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not Disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must first create a room before creating a room Key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a room from the list above and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to create keys for that room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that key is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No favorite rooms in list.  To designate a room as a favorite, right click on the room and select </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add room to favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change status menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Log out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Change profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View my profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Training</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Email support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Upload support log files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel &amp;Palvek portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show offline contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show contact p&amp;ictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Only show favorite rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creat new room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events for selected room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule or view upcoming events for the selected room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take a moment to make sure your audio is ready to use?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account details have not arrived yet. Please try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresentationKeysDlg</name>
    <message>
        <source>Presentation keys for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create presentation keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help for managing presentation keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys are valid until %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileDetails</name>
    <message>
        <source>Business card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organization name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organization unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileProperties</name>
    <message>
        <source>Business card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse for image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address line 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address line 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organization name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organization unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Image display size: 60 x 80)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Business Card </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Business Card Image File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - supported file types are .jpg, .png, and .gif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Business Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileView</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Business card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show business card</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileWidget</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile - %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QClientManager</name>
    <message>
        <source>Logging on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> has already been registered.  Contact your administrator to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - event is too short.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - pending contact invitation has been deleted by the user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - the target language is not implemented.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - text translation is not working right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost server connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the group ID was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, a duplicate user ID was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the user account was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, delete contact failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, failed to modify your contacts list.
 This error may occur when you try to delete a group that contains members.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Camera Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support request from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload logfiles?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start logging detailed audio information?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop logging detailed audio information?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collect environment details?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QClientRoom</name>
    <message>
        <source>Connection timed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer control to...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined your remote control invitation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The offer to remote control was cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is requesting to remotely control your desktop.
Do you want to allow this?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esc to Stop remote control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 would like you to share your screen.
Do you want to allow this?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined your request to share their screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined your request for remote control.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - there is no text in the clipboard to send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must first select a user from the people list (other than yourself) before you can transfer files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File transfer cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File transfer cancelled by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, this transfer (%1) would exceed the limit. The maximum size of a file transfer is %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: The link to join this meeting expires %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please meet me online by clicking the link below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attend link:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Access Information </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation sent...
Waiting for a response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation sent...
Waiting for %1 to respond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share entire &amp;desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share &amp;primary desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share r&amp;egion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An applicatio&amp;n</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to share your desktop now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded message on </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An unexpected error occurred %1. Please retry your operation and contact support if the problem persists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room was not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User account has been disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to connect to Ostrel Palvek. Please verify your network is working and if so,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your password must be changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The End User License Acknowledgement must be accepted to proceed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To proceed please do the following:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in Failed. Check user name and password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Log in Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digital Badge Log In Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log In Failed.  You need Admin privileges to complete this request.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-Log In failed after connection lost. Please Log In again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are already logged in from another running version of this app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key is not yet valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that key has expired.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that key is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account Not Found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve already added that Contact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that event is too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that event is too far in the future.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - event not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that event is in the past.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact group invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Contact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already one of your contacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group name invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t delete a group that has buddies.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status message invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status message not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session lost, please log in again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - event overlaps or is too close to another event.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - event capacity is not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - user does not have access to specified room, or no rooms are defined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - the maximum rooms allowed for this account has been reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that group name already exists. (Names are case-insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - that room group name is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete group with rooms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - the room cannot be deleted because devices are assigned to it.  The administrator should switch devices to another room before deleting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - this device has been disabled.  The organization admin will need to re-enable it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry - this client does not have access to the requested room. Please contact your organization admin.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - exceeds content limit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy is not allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text translation is not currently available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>translation for the requested language is not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>translation request failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content type is not allowed in room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feature is not supported for this client version.  Consider upgrading to a newer version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service is still initializing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room entry refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System error - cannot complete requested action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid message parameter - cannot process request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User does not have permission for requested operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid request to server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server still starting up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have an old version that requires an update to continue.
Please update at </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Required service not running (zOdezod)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Servers down for scheduled maintenance.  Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No user priviledges found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email account does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This account has not been validated through email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email was returned as undeliverable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate email account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate pending email account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address has invalid format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User not found.  If you just created this account make
 sure that you have validated your email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the room is active and cannot be deleted now. Try again in a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of users in a room has been reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content service is offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requested service is offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Email format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email could not be delivered to %1. Please verify the address and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System maintenance will begin in %1 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System maintenance is in progress.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your role in Room %1 has been changed from %2 to %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your access to Room %1 was removed by %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room %1 has been deleted by %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows .Net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WebOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>iOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Android</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Android Wearable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linux Debian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linux RPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oculus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Simplified)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Traditional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Room Servers Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Room Proxy Servers Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No cameras found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No second camera found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unspecified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Promoted to Presenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, this field must be a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, this field must be one of the choices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, this field must be a date in M/d/yyyy format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QrCodeDialog</name>
    <message>
        <source>The text is too long for a QR code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print QR Code</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuestionMgr</name>
    <message>
        <source>&amp;Delete all questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type here to add a question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to delete content in this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of lines (%1) has been reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many characters: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please limit your question to less than 2500 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all questions?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Html Files (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove this question?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove this answer?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please limit your answer to less than 2500 characters.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecDoneDialog</name>
    <message>
        <source>Recording finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording complete - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save copy as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help - viewing this video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mp4 Files(*.mp4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>webm Files (*.webm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording %1 no longer exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording could not be copied to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordToolBar</name>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose recording type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record on client</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Stopping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for Recording Bot to enter room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server is recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for Server to start recording</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordWindow</name>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoverDialog</name>
    <message>
        <source>Upload support log files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoverWidget</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments or details about an issue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: connecting to support server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support requested upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: press Send when ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid email or Case Id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter Comments or Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: gathering data...please wait.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: the support files could not be packed, nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: sending log files to server, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Support files successfully uploaded!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your support files uploaded except for dmp files that were too large.  Thank you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your support files uploaded successfully.  Thank you.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegionShareToolBar</name>
    <message>
        <source>Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RenameContentDlg</name>
    <message>
        <source>Rename content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomAccessDlg</name>
    <message>
        <source>Room access: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available roles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes successfully applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send offer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoke all access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To offer someone room access, drag and drop their name from the Contacts list into this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 is pending and cannot be given access to the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have already offered room access to that person.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the role you want them to have, and click the Send offer button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available roles for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete room access for %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoke access for all users for %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to load, please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomAccessMember</name>
    <message>
        <source>Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary Key</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomBreakouts</name>
    <message>
        <source>Breakouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;add breakout room&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomGroupKeysDlg</name>
    <message>
        <source>Never Expires</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage Access for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key or keys above can be used for provisioning the rooms in this group.  A provisioning key will allow users to gain access to the rooms in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This group has no valid provisioning keys.  A provisioning key will allow users to gain access to the rooms in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24 Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>48 Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provisioning Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expire Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy key to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoke
Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoke keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to destroy these keys? Revoked keys can never be reused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a key to copy from the table</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomKeyTable</name>
    <message>
        <source>Copy key to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy attend URL to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participant: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomKeysDlg</name>
    <message>
        <source>Persistent keys for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no persistent keys for this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create persistent keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help for managing persistent keys</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomModel</name>
    <message>
        <source>Poor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marginal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adequate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excellent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mic muted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes/No vote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocking private chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network connection to Palvek server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timezone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room Ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP resets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost TCP Connection Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP resets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost UDP Connection Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Gaps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Recv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Bytes Received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Recv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Bytes Receieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Recv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Bytes Received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Codecs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video codecs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocking Private Chat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomQuestions</name>
    <message>
        <source>Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Me too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submitted by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- A</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomStage</name>
    <message>
        <source>This link was not opened: it is not a web address.
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomTab</name>
    <message>
        <source>See more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font proportional</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font fixed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font type </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open for printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assistant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anonymous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a question as an anonymous user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous chat page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next chat page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomTile</name>
    <message>
        <source>Enter room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomTreeWidget</name>
    <message>
        <source>Please select a room from the list above and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to schedule events in that room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of rooms has been reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add room to group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that room name already exists. (Names are case insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that room name already exists. (Names are case-insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete this room? All content in the room will be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release your access rights to Room - %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add room group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room group name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room group name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, that group name already exists. (Names are case-insensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename room group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete room group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete room group - %1?
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;new room to group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add room &amp;group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rename group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add room to &amp;favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage acces&amp;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage group acces&amp;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete grou&amp;p access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release room a&amp;ccess</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Log out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get event &amp;history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Persisten&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Presentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;vents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room &amp;keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove room &amp;from favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Move to room group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;un-grouped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoomWidget</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to turn Microphone on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone on/off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Not all devices support setting input level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to turn Speaker on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker on/off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to turn Camera on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera on/off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to turn Light on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light on/off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio video control - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio video control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for response from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for audio video settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined your request for audio video control.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No response from %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>People</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raise hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applaud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add whiteboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hands up: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools to manage people and room features</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For all:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/disable microphones for all participants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/disable video for all participants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum: %0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>People: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add answers to questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View all questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawing tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase annotations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handouts folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The changes could not be applied: the room is not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Features that may be used by participants:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control participant features</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes successfully applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open content file menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content file menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content view menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View content in left panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Row/column view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Carousel view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone is ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone is muted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker is ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker is OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Microphone Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Speaker Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your microphone has been turned off by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your microphone has been turned off in room %1 by %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your microphone has been turned off by another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your microphone has been turned off in room %1 by another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferred Microphone not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferred Speaker not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Camera Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change color theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> from Palvek menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make a call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call for audio and video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio request sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio request sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> to respond.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 does not wish to be disturbed right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is offline and not available to Audio Conference.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> to join the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio call from %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has declined your audio call.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All other users have exited the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You were sharing your screen when you lost connection. Would you like to resume your sharing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video is ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video is OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Webcam start failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check if the webcam is in use by another application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No camera found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show question manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide question manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translation servers are not available right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unread chats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unread chat %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unread questions %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This room is closing because you have blocked private chat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This room is closing because the other user has blocked private chat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show handouts panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show content panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide handouts panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide content panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event starts in </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event will end in 1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event Ends in </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event has been extended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event has been rescheduled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This event is about to end.  Do you want to extend it for another 15 minutes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event has ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve been removed from the room by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve been removed from room %1 by %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve been removed from the room by another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve been removed from room %1 by another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the selected user is not able to receive file transfers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hand down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;All hands down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Raise hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database Offline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost connection to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to complete operation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the contact you&apos;ve selected is already in this room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, some of your selected contacts do not wish to be disturbed right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, selected contacts do not wish to be disturbed right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 is pending and cannot be invited into the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, some of your selected contacts are pending and cannot be invited into the room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, selected contacts cannot be invited into the room because they are pending.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek has sent an e-mail invitation for this room to %0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to invite users from another contact list into this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you cannot drag users directly into a breakout room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to invite users into this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of users for this event [%1], has been reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the maximum number of users for this room [%1], has been reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room key is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing this room will also close your breakout rooms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the event could not be extended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;quest mic/video remote control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Private chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;ject from room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject al&amp;l</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject all participa&amp;nts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send &amp;file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vie&amp;w profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose people panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vie&amp;w my profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;ake presenter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;ake participant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;ute user microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;quest remote control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request &amp;share screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Allow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Disallow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default &amp;permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Use microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use video camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Get system information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start Yes/No poll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clo&amp;se Yes/No poll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reset Yes/No poll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Configure room for participants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;to room...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show audience &amp;details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;breakout rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awa&amp;y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block private cha&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Microphone for all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Video for all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;how microphone/video controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show contact p&amp;ictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject all confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject all users from the room (except yourself)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject all participants from the room?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are already in that breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected user is already in that breakout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected user has an old version of Palvek and cannot use breakouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) sent you a message from Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user you selected has an older version which does not support this feature.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user you selected is not able to private chat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show people panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide people panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has entered the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, profile information is not available for this person</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To brea&amp;kout...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> paused recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording was stopped by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording stopped by server due to error or timeout.  Please restart your recording.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Server is back online.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Server is offline.  Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Recording?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote clipboard request cannot be sent because the clipboard does not contain any text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to allow %1 to collect your system information?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user who requested system information is no longer in the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, your request for system information was declined.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%0 is sharing in a separate window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All share windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring share windows to front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join audio bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Bridge Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen capture is not supported on Wayland.  Please switch your display server to X11 to use screen sharing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to add content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press: OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press: ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server is unavailable.  Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show less tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show more tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quick key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Presentation keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Persistent &amp;keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;vents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite &amp;contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite by &amp;email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Training</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Email support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Upload support log files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel &amp;Palvek portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;People</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cha&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;pplaud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Share screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop sharin&amp;g</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;nap screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap r&amp;egion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap entire &amp;desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap primar&amp;y desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quick snap region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer &amp;file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Room message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> E&amp;xit room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording &amp;controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Join audio bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Palvek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;ctions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide People Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide Content Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a whiteboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap a region of your screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share desktop, application or region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show recording toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add or remove buttons in toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speakers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Webcam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down facing camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop sharing by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(%1) %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes/No poll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vote Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vote No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Yes/No poll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hang up active call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hang up active call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchKeywordItem</name>
    <message>
        <source>Keyword</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchTagItem</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchTagsWidget</name>
    <message>
        <source>Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A tag with the name &apos;%1&apos; exists. Do you want to replace its current value &apos;%2&apos; with the new value &apos;%3&apos;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value is missing for tag &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is missing for value &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Url</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SendEmailChoiceUndefinedDlg</name>
    <message>
        <source>Invite by email - Email option not selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite by email cannot be performed without an email option. Please choose an option for &apos;Invite by email&apos; in Palvek Settings. Then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to Palvek Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsHelpDialog</name>
    <message>
        <source>You can always adjust the audio using the Settings button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(located on the bottom right of Palvek windows)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageAudioVideo</name>
    <message>
        <source>Audio/Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone Audio Signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker Audio Signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No microphones found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No speakers found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No cameras found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No second camera found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(recommended)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop A/V test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start A/V test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio/Video settings help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageAudioVideoForm</name>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use second camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable use of second camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secondary camera device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone volume </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High (recommended)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WebRTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video codec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H264</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VP8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VGA 640 x 480  (recommended)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HD 1280 x 720  Warning: uses more bandwidth for everyone you meet with.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A/V settings help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start A/V test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio/Video test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Audio/Visual Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio signals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secondary camera</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageChatQuestions</name>
    <message>
        <source>Chat/Questions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageChatQuestionsForm</name>
    <message>
        <source>Chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show details for each chat entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show details on same line as the chat entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include date and time in chat details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat/Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day/Month/Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month/Day/Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12-hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24-hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageConnection</name>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must specify the proxy and port if &apos;Let Palvek find its own connection&apos; is not checked</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageConnectionForm</name>
    <message>
        <source>Let Palvek find its own connection (recommended)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection methods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOCKS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy authentication (if required)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow peer-to-peer (P2P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow user datagram protocol (UDP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter with key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &quot;Enter with key&quot; option on log in screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageCustomization</name>
    <message>
        <source>Customization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageCustomizationForm</name>
    <message>
        <source>Themes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply theme to room windows only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageFileHandling</name>
    <message>
        <source>File handling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Recording Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You don&apos;t have permission to write to this file location.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageFileHandlingForm</name>
    <message>
        <source>Upload original document when conversions are required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt for file conversion options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append timestamp to auto-generated file names for snapshots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload new snaps to daily folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show snaps automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &apos;Export finished&apos; message for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local recording location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recording location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>location where recordings are created and stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change recording location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek stores files locally for better performance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When necessary, these files can be deleted to free up local disk space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete temporary files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageGeneral</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the system default email application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Palvek email service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not use an email application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose this if you use a browser-based email application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use system default email application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ( %0 )</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageGeneralForm</name>
    <message>
        <source>Keep screen awake when rooms are open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto play audio for tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Palvek when Windows starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in automatically when Palvek is launched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize Palvek to notification area after log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show microphone popup tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand toolbars when I enter a room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show chevron on room toolbar to allow toolbar customization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show network metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show video button before call is made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show popup videos on second display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set status to &apos;Away&apos; after computer is idle for this many minutes (1-60):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite by email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You may change the default application in system settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open system settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageNotifications</name>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageNotificationsForm</name>
    <message>
        <source>Play sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play a sound when a contact comes online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop up message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop up a message when a contact comes online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring Palvek window to front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring Palvek window to the front when chat arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show chat view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the chat view when chat arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play a  sound when chat arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop up a message when chat arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop up a message when a question arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Palvek button on the taskbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Palvek on the taskbar when someone enters a room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the room and pop up the user name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the room and pop up a message when someone enters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play a sound when someone enters the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop up a message when someone raises their hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play a sound when someone applauds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the room when you are invited into it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When a contact comes online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When a chat message arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When a question arrives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When someone enters the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When someone raises their hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When someone applauds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When you are invited to join a room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPagePersonalInfo</name>
    <message>
        <source>Personal information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Simplified)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Traditional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please fill in the required fields:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage account on portal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPagePersonalInfoForm</name>
    <message>
        <source>Allow Ostrel to send you personalized information (product/service updates, offers, or event info) via email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageSpeech</name>
    <message>
        <source>Translation services</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPageSpeechForm</name>
    <message>
        <source>Automatically translate chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose your chat language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*These settings are only valid in rooms with text translation services enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShareRegionWidget</name>
    <message>
        <source>Drag or stretch this window to an area that you want to snap and click Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Start sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag or stretch this window to an area that you want to share and select Start sharing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShareToolBar</name>
    <message>
        <source>Share control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer control to...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include computer audio in app share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+Esc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take back control</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipAudioMain1</name>
    <message>
        <source>Palvek Audio Conferencing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipAudioMain2</name>
    <message>
        <source>Making Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Dial-In Sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conference Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leader Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hang up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Dial Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>making call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>call answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending Conference ID and Leader Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Bridge Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: no lines available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sending Conference ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sending Leader Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> has been saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Dial Pad</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipAudioManage</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conference Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leader Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialing Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Skype Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add InterCall Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage My Bridge Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save your changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipAudioWizard1</name>
    <message>
        <source>Name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipAudioWizard2</name>
    <message>
        <source>recording key presses</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipDirectDial</name>
    <message>
        <source>Palvek Direct Dial</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipLync</name>
    <message>
        <source>Skype Bridge</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipLync1</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must check ONE Lync number.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SipVButton</name>
    <message>
        <source>&amp;Add/edit bridge entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hang up active call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has left the meeting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request for meeting was declined.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t connect. </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StepEditor</name>
    <message>
        <source>Drop
image
here
(optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint: the description can contain URLs like </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete this step?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StorageLimit</name>
    <message>
        <source>This would exceeded your storage limit of %1 %2 by %3% (%4 %5).
Please upgrade to a larger storage size limit or remove some items before proceeding.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SurveyProperties</name>
    <message>
        <source>Survey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Survey name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-defined choices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes/No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agree/Disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Satisfaction scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of selections allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of selections allowed...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow vote change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always share results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show counts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto start checkbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically start survey when opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strongly agree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Somewhat agree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neither agree nor disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Somewhat disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strongly disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 (Completely dissatisfied)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (Completely satisfied)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Survey </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, the length of the survey question is limited to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SurveyView</name>
    <message>
        <source>[Survey is active]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Survey stopped]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Results shared]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Results not shared]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share survey results with participants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear survey results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop survey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start survey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not share survey results with participants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Html Files (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save the survey.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableHeaderDlg</name>
    <message>
        <source>Header Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning - existing data in the table may not be numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning - existing data in the table may not be dates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning - existing data in the table may not be a valid choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no choices defined</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableHeaderView</name>
    <message>
        <source>Append ro&amp;ws</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Insert row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete r&amp;ow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;ppend columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I&amp;nsert column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;verage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;um</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - table must have at least one header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - table must have at least one row</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableModel</name>
    <message>
        <source>Sorry, table entries have a maximum length of 1024</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableView</name>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append ro&amp;ws</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Insert row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete r&amp;ow(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete column(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lear cell(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Orange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Violet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gr&amp;ay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Font color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blac&amp;k</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last &amp;modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filte&amp;r</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - table must have at least one row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error - table must have at least one column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This table item was last modified %1 by %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear entire table?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Sum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sum is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Average</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The average is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML files (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table could not be saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table could not be written to %1 for printing.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableWidget</name>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear entire table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open for printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TakeEditAction</name>
    <message>
        <source>Take notes editing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskEditor</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add step</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskList</name>
    <message>
        <source>This task is empty.  Select the edit button below to begin.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear entire task list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open for printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep users on same step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Html Files (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear task list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear entire task list?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskListAudioDialog</name>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you can only record for 1 hour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TestCamera</name>
    <message>
        <source>Test camera (test build)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeKiller</name>
    <message>
        <source>Shields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bullets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Life</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game Over</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimerProperties</name>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message to display as timer ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration in minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration (minutes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Count up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer to count up/count down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically start timer when opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration must be a number between 1 and 9999</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimerView</name>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TranslateSendSideToolbox</name>
    <message>
        <source>Chat language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Spoken Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I am chatting in ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Speech not
recognized</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UploadContentDlg</name>
    <message>
        <source>Files to upload: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload %1 files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Size %1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transferring: %1% of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent: %1     Rate: %2     Estimated time left: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be uploaded: it is %2, and a room takes files of at most %3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UrlProperties</name>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigation controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not auto launch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto launch for all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto launch web tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Url</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UrlView</name>
    <message>
        <source>Previous page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch for me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch url for me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch for all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch url for everyone in the room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the url and start sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy url to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VBasicDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VDialog</name>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VNewFeatureInUseDialog</name>
    <message>
        <source>New feature in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new feature is in use and is not supported by the version installed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating is required to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VQuestionDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VQuestionDlg</name>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VSettingsDialog</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve made changes.
Would you like to save them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation timed out. Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Settings Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account update succeeded!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new language setting will be applied when Palvek is restarted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new setting will be applied when Palvek is restarted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palvek temporary internet files have been deleted. Please exit and re-enter open rooms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Webcam start failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check if the webcam is in use by another application</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VSettingsDialogForm</name>
    <message>
        <source>Palvek
Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VTextEdit</name>
    <message>
        <source>The text can only have %1 lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text is too long (%1 characters max)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VUpgradeAvailableDialog</name>
    <message>
        <source>Update available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The following update is available: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The following required update is ready to install: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The following update is ready to install: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to update now?
If so, your browser will open the download URL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me later...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next time I run %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In 10 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In 30 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not until the next update is available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VYesNoDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Vedit</name>
    <message>
        <source>Type here to chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VerifyDeleteAllContentDlg</name>
    <message>
        <source>Delete recordings from the web portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete chat history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete question list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VerifyDeleteContentDlg</name>
    <message>
        <source>Delete recording from the web portal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VerifyDeleteDialogBase</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoConfigToolbar</name>
    <message>
        <source>Set video position to center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set video position to left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set video position to popup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set video layout to gallery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set video layout to speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set video layout to pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show video options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide video options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoCustomPopup</name>
    <message>
        <source>&amp;Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Popup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Gallery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose video position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose video layout</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoMail</name>
    <message>
        <source>Click record button to start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video message: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add video to your recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add audio to your recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save new message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From: %1   Recording size: %2 KB    Time: %3 seconds </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To: %1     Recording size: %2 KB    Time: %3 seconds </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At least one of the options for recording (audio or video) must be selected before you can record a message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete message?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to delete content in this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Message </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video message </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio message </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoipHandshakeDialog</name>
    <message>
        <source>Leave message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hang up</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoipHandshakeResponseDialog</name>
    <message>
        <source>Accept call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reject call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WBTextToolBar</name>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete text annotation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WhiteBoard</name>
    <message>
        <source>Whiteboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t delete original whiteboard image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bring to front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Send to back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;ut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cop&amp;y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore original size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;move scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remo&amp;ve rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Erase all annotations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attac&amp;h background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detach back&amp;ground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make larger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make smaller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to do this right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Image files (*.bmp *.dib *.gif *.jpg *.jpeg *.jpe *.jif *.jfif *.jfi *.png *.tiff *.tif)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, you do not have permission to save content in this room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase all annotations?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WhiteBoardItem</name>
    <message>
        <source>Type here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
