// Test & copy over the double: a drive whose reads of the same place differ where no verification
// sees it. Where the test read and the copy differ, that part is read again: a read that agrees
// with the copy clears it, none leaves the track suspicious.
#include "rip/RipFixture.h"

#include <QFile>

#include <algorithm>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class TestAndCopyTest : public testing_support::RipFixture {
protected:
    // Rips the disc's one track with test & copy; the reads numbered in `wrong` (1: the test read,
    // 2: the copy, 3 and 4: reads of the part that differs) deliver byte 10,000 of the track changed.
    std::string ripWithWrongReads(std::initializer_list<int> wrong)
    {
        startWithDisc(1);
        selectFormat(settings::kFormatWav);
        check({0});
        window->generalOptions.chkTestAndCopy->setChecked(true);
        int streams = 0;
        audio.afterStreamCreate = [&](bass::HSTREAM) { ++streams; };
        audio.alterRead = [&, wrong](bass::HSTREAM, bass::QWORD from, unsigned char* bytes, bass::DWORD count) {
            const bool thisRead = std::find(wrong.begin(), wrong.end(), streams) != wrong.end();
            if (thisRead && from <= 10000 && 10000 < from + count)
                bytes[10000 - from] ^= 0x5A;
        };
        runJob();
        reads = streams;
        QFile log(outputFile("Rip log.txt"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }
    int reads = 0;
};

TEST_F(TestAndCopyTest, EqualReadsGiveOneCrcTwice)
{
    const std::string log = ripWithWrongReads({});
    EXPECT_THAT(log, HasSubstr("  Test CRC 41ADD987, copy CRC 41ADD987\r\n"));
    EXPECT_EQ(reads, 2);
}

TEST_F(TestAndCopyTest, AWrongTestReadIsClearedByAReadThatAgreesWithTheCopy)
{
    const std::string log = ripWithWrongReads({1});
    EXPECT_THAT(log, HasSubstr(", copy CRC 41ADD987 (sectors 4 to 4 of the track read again agree with the copy)\r\n"));
    EXPECT_THAT(log, Not(HasSubstr("suspicious")));
    EXPECT_EQ(reads, 3);
}

TEST_F(TestAndCopyTest, AWrongCopyThatNoReadConfirmsIsSuspicious)
{
    const std::string log = ripWithWrongReads({2});
    EXPECT_THAT(log, HasSubstr("  Test CRC 41ADD987, copy CRC "));
    EXPECT_THAT(log, HasSubstr("  suspicious (the reads differ in sectors 4 to 4 of the track)\r\n"));
    EXPECT_EQ(reads, 4) << "the differing part is read twice more";
    EXPECT_EQ(completion(), ripped(1)) << "the file is kept: the user decides";
}

} // namespace
