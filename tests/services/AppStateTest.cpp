#include "services/fakes/ServiceSimTest.h"

namespace corvane::test {

namespace {

using AppStateTest = ServiceSimTest;

TEST_F(AppStateTest, TheAcceptedVersionIsComparedNumberByNumber) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"1.2", "1.10", true}, {"1.0.0", "1.0", false}, {"2", "2.0", true}, {"1", "None", false}};
    for (const auto& [terms, accepted, isEnough] : cases) {
        service.setTerms(terms, "<p>Terms</p>");
        service.recordAcceptance(platform.hardware.id, accepted);
        await(maker.appState.checkTerms());
        EXPECT_EQ(maker.appState.hasAcceptedTerms(), isEnough) << terms << " against " << accepted;
    }
}

TEST_F(AppStateTest, ATextThatFailsItsDigestGivesWayToTheLastGoodOneAndItsVersion) {
    const QString good = "<p>Größe, \"quoted\";\nand = more</p>";
    service.setTerms("2", good);
    await(maker.appState.checkTerms());

    service.setTerms("3", "");
    service.script("/terms/GetAgreement.php",
                   sim::HttpReply::json({{"Version", "3"}, {"Html", "forged"}, {"Sha256", "00"}}));
    AppState later(runtime(), maker.web, platform.hardware);
    await(later.checkTerms());
    EXPECT_EQ(later.agreementHTML(), good);
    ASSERT_TRUE(await(later.acceptTerms()).ok);
    EXPECT_EQ(service.requests("/terms/MacTermsAccept.php").value(0).json()["AppVersion"].toString(), "2");
}

}

}
