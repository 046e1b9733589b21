<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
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
    <name>CustomPopup</name>
    <message>
        <source>Palvek Settings</source>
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
    <name>HelpCustomPopup</name>
    <message>
        <source>Don&apos;t show this again</source>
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
</TS>
