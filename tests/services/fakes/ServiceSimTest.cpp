#include "services/fakes/ServiceSimTest.h"

namespace corvane::test {

ServiceSimTest::ServiceSimTest() {
    service.authority().trustInThisProcess();
    writeFile(file("services.conf"), service.configurationText());
    configuration = Configuration::load({file("services.conf")});
}

}
