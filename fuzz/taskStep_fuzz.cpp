// Feeds arbitrary bytes to the task list as a step record another participant saved, and as a stored
// description. The packets read must lie within the input, a second stored-form pass must change nothing,
// and the shown form must hold no markup but "<br>" and web anchors.
#include "ui/content/taskSteps.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TaskStepRecord step = readTaskStepRecord(data, int32_t(size));
    int64_t bytes = 0;
    for (const QByteArray& packet : step.packets) {
        if (packet.isEmpty())
            std::abort();
        bytes += packet.size();
        taskAudioPacketTime(packet);
    }
    if (bytes > int64_t(size))
        std::abort();
    TaskAudioPlayer player;
    player.setPackets(step.packets);
    bool finished = false;
    for (int64_t t = 0; t < 4 && !finished; ++t)
        player.due(t * 1000000, &finished);

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    for (const QString& stored : { step.description, text }) {
        const QString once = linkifyTaskDescription(stored);
        if (linkifyTaskDescription(once) != once)
            std::abort();
        static const QRegularExpression markup(QStringLiteral("<(?!br>|a href=\"(https?://|www\\.)[^\"<>]*\">|/a>)"),
            QRegularExpression::CaseInsensitiveOption);
        if (safeTaskDescriptionHtml(once).contains(markup) || safeTaskDescriptionHtml(stored).contains(markup))
            std::abort();
    }
    return 0;
}
