#include "errors/ErrorMessages.h"

#include "doubles/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

using platform::MessageButtons;
using platform::MessageIcon;

TEST(ShowRoutineError, RunsTheFourPartsTogetherOnThreeLinesUnderTheApplicationTitle)
{
    fakes::RecordingMessageBoxes boxes;
    errors::ShowRoutineError(QStringLiteral("frmDemo"), QStringLiteral("LoadTrackListFromCDText"), 5,
                             QStringLiteral("Invalid procedure call or argument"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Error in routine : LoadTrackListFromCDTextin module : frmDemo\r\n"
                             "Error #5\r\nInvalid procedure call or argument"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Tamberlyn"));
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
}

TEST(ShowRoutineError, EmptyPartsLeaveTheirPlacesEmpty)
{
    EXPECT_EQ(errors::routineErrorText(QString(), QString(), -3, QString()),
              QStringLiteral("Error in routine : in module : \r\nError #-3\r\n"));
}

struct ErrorCodeCase {
    int code;
    const char* expected;
};

class ShowErrorCodeTest : public ::testing::TestWithParam<ErrorCodeCase> { };

TEST_P(ShowErrorCodeTest, ShowsTheCodeUnlessItIsTheCatchAll)
{
    fakes::RecordingMessageBoxes boxes;
    errors::ShowErrorCode(QStringLiteral("Error: Can't find a codec"), GetParam().code);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(GetParam().expected));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(Codes, ShowErrorCodeTest,
                         ::testing::Values(ErrorCodeCase{44, "Error: Can't find a codec\r\n\r\nError Code : 44"},
                                           ErrorCodeCase{-1, "Error: Can't find a codec"},
                                           ErrorCodeCase{0, "Error: Can't find a codec\r\n\r\nError Code : 0"},
                                           ErrorCodeCase{-2, "Error: Can't find a codec\r\n\r\nError Code : -2"},
                                           ErrorCodeCase{123456,
                                                         "Error: Can't find a codec\r\n\r\nError Code : 123456"}));

TEST(BassErrorText, KnownCodesHaveTheirTextAndGapsAreEmpty)
{
    const std::pair<int, const char*> cases[] = {
        {0, "All is OK"},
        {1, "Memory Error"},
        {8, "BASS_Init Has Not Been Successfully Called"},
        {15, "CD Has No Volume Control"},
        {17, "Not An Audio Track"},
        {25, "Illegal Sample Rate"},
        {27, "The Stream is Not a File Stream (WAV/MP3)"},
        {38, "The channel is a 'decoding channel'"},
        {-1, "Some Other Mystery Error"},
        {26, ""},
        {28, ""},
        {30, ""},
        {36, ""},
        {39, ""},
        {1000, ""},
        {-2, ""},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(errors::BassErrorText(code), QString::fromLatin1(text)) << "code " << code;
}
