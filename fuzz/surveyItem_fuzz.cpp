// Feeds arbitrary bytes to the survey item as the data block another participant sent. Whatever it reads
// must keep at most ten answers and write back to a block that reads back to the same definition.
#include "store/jsonCollabItems.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SurveyItem first;
    first.readDataBlob(static_cast<int32_t>(size), data);
    if (first.answerCount < 0 || first.answerCount > SurveyItem::kMaxAnswers)
        std::abort();
    for (int i = first.answerCount; i < SurveyItem::kMaxAnswers; ++i)
        if (!first.answers[i].isEmpty())
            std::abort();
    const QByteArray again = first.toDataBlob();
    SurveyItem back;
    back.readDataBlob(again.size(), reinterpret_cast<const uint8_t*>(again.constData()));
    if (back.question != first.question || back.answerCount != first.answerCount
        || back.numSelectionsAllowed != first.numSelectionsAllowed || back.voteChange != first.voteChange
        || back.autoStart != first.autoStart || back.alwaysShared != first.alwaysShared
        || back.showCounts != first.showCounts || !back.reservedText.isEmpty())
        std::abort();
    for (int i = 0; i < SurveyItem::kMaxAnswers; ++i)
        if (back.answers[i] != first.answers[i])
            std::abort();
    return 0;
}
