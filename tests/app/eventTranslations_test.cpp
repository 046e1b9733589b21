// The events dialog, its editor and the texts it copies or writes, read with the installed translation
// files: each language that carries them shows its own words (the calendar texts among them, which live
// outside a dialog class).
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/mgrApiTypes.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/editEventWidget.h"
#include "ui/rooms/meetingEventDlg.h"
#include "ui/rooms/meetingEventText.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// A manager model without a link: what the dialog asks for goes nowhere.
class OfflineModel : public MgrModel {
public:
    OfflineModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
    }
    void send(ObjMsg* msg) override
    {
        // Nothing else receives the pointer from here, so the message is released rather than just
        // ignored. Null is accepted.
        if (msg)
            msg->release();
    }
};

// The expected words are UTF-8. They are compared with toStdString, which yields UTF-8 too, or
// turned into a QString with fromUtf8; a Latin-1 conversion would garble words such as
// "Événement".
struct Case {
    const char* code;
    const char* eventColumn;
    const char* createButton;
    const char* copyButton;
    const char* saveButton;
    const char* detailsStart;
    const char* keysLine;
    const char* presenter;
};

TEST(EventTranslations, TheDialogTheEditorAndTheCopiedTextsSpeakTheInstalledLanguage)
{
    const Case cases[] = {
        { "de", "Veranstaltung", "Veranstaltung erstellen", "Kopieren", "Speichern", "Palvek-Veranstaltung: Town Hall",
            "Schlüssel: ", "Moderator" },
        { "fr", "Événement", "Créer un événement", "Copier", "Enregistrer", "Événement Palvek : Town Hall",
            "Clés : ", "Présentateur" },
        { "es", "Evento", "Crear evento", "Copiar", "Guardar", "Evento de Palvek: Town Hall",
            "Claves: ", "Presentador" },
        { "nl", "Evenement", "Evenement maken", "Kopiëren", "Opslaan", "Palvek-evenement: Town Hall",
            "Sleutels: ", "Presentator" },
    };
    OfflineModel model;
    EventRecord event;
    event.roomId = 7001;
    event.eventId = 8001;
    event.title = QStringLiteral("Town Hall");
    event.flags = 20;
    event.start = 134000000000000000;
    event.end = 134000036000000000;
    event.properties = { { QStringLiteral("MEH8001"), QString() } };
    MeetingEventTextInput in;
    // Only a pointer is kept, so event has to outlive in. Both stay unchanged through the loop,
    // which leaves the translator as the one thing that differs between the languages.
    in.event = &event;
    in.roomName = QStringLiteral("Room 10");
    in.capacity = 20;
    in.tableFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QTranslator translator;
        // A file that cannot be loaded ends the test here, instead of letting the checks below
        // fail one by one on English words.
        ASSERT_TRUE(translator.load(
            QStringLiteral(PALVEK_BINARY_DIR "/share/ostrelpalvek/Resources/palvek_%1.qm").arg(QLatin1String(c.code))));
        // Comes before the dialog is built, so that texts looked up during construction are
        // already translated.
        QCoreApplication::installTranslator(&translator);
        {
            // The inner block destroys the dialog before the translator is taken out. If an ASSERT
            // leaves the block early, the translator's own destructor removes it from the
            // application.
            MeetingEventDlg dialog(7001, QStringLiteral("Room 10"), 100, &model, nullptr);
            dialog.refreshEvents();
            EXPECT_EQ(
                dialog.table()->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.eventColumn));
            EXPECT_EQ(dialog.createButton()->text().toStdString(), c.createButton);
            EXPECT_EQ(dialog.copyButton()->text().toStdString(), c.copyButton);
            dialog.onCreateEvent();
            // An ASSERT because the next line uses the editor.
            ASSERT_TRUE(dialog.editor());
            EXPECT_EQ(dialog.editor()->saveButton()->text().toStdString(), c.saveButton);
        }
        // The same input starts with "Palvek-Veranstaltung: Town Hall" in the German pass and with
        // "Palvek Event: Town Hall" after the loop.
        const QString details = meetingEventDetails(in);
        EXPECT_TRUE(details.startsWith(QString::fromUtf8(c.detailsStart))) << details.toStdString();
        EXPECT_TRUE(details.contains(QString::fromUtf8(c.keysLine))) << details.toStdString();
        EXPECT_EQ(eventKeyRoleLabel(QStringLiteral("MEH8001"), QString(), true).toStdString(), c.presenter);
        // Installed translators stack up and the newest is searched first. One left behind would
        // answer for texts that the next language lacks and hide the gap.
        QCoreApplication::removeTranslator(&translator);
    }
    // Without a translation the English words stay.
    EXPECT_TRUE(meetingEventDetails(in).startsWith(QStringLiteral("Palvek Event: Town Hall")));
}

} // namespace
