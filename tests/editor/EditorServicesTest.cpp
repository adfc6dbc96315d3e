// The editor's seam: raw values read by an ID given as text follow the host, and a buffer that held
// one ID and then another reads the second parameter, not the first one's remembered value.

#include "editor/EditorServices.h"
#include "params/ParameterIds.h"
#include "support/TestHelpers.h"
#include <gtest/gtest.h>
#include <cstring>

namespace editor_services_test
{

using testing_support::makeProcessor;
using testing_support::setParam;

TEST (EditorServices, RawValuesByTextFollowTheHostAndAReusedBufferIsLookedUpAnew)
{
    auto p = makeProcessor();
    EditorServices services (*p);

    setParam (*p, ParameterIds::numTaps, 5.0f);
    EXPECT_EQ (services.rawValue (ParameterIds::numTaps), 5.0f);
    setParam (*p, ParameterIds::numTaps, 9.0f);
    EXPECT_EQ (services.rawValue (ParameterIds::numTaps), 9.0f) << "a remembered pointer still reads the value now";

    setParam (*p, ParameterIds::repeater, 3.0f);
    char buffer[32] {};
    std::strcpy (buffer, ParameterIds::numTaps);
    EXPECT_EQ (services.rawValue (buffer), 9.0f);
    std::strcpy (buffer, ParameterIds::repeater);
    EXPECT_EQ (services.rawValue (buffer), 3.0f);

    std::strcpy (buffer, "NO_SUCH_PARAMETER");
    EXPECT_FALSE (services.hasParameter (buffer));
    EXPECT_EQ (services.rawValue (buffer, -7.0f), -7.0f);
    EXPECT_TRUE (services.hasParameter (ParameterIds::repeater));
    EXPECT_FALSE (services.isOn (static_cast<const char*> (nullptr), false));

    // Choices and typed parameters by text: the same remembered lookups, the type still checked.
    setParam (*p, ParameterIds::lpfSlope, 3.0f);
    setParam (*p, ParameterIds::hpfSlope, 1.0f);
    std::strcpy (buffer, ParameterIds::lpfSlope);
    EXPECT_EQ (services.choiceIndex (buffer, -1), 3);
    setParam (*p, ParameterIds::lpfSlope, 4.0f);
    EXPECT_EQ (services.choiceIndex (buffer, -1), 4);
    std::strcpy (buffer, ParameterIds::hpfSlope);
    EXPECT_EQ (services.choiceIndex (buffer, -1), 1);
    EXPECT_NE (services.choiceParameter (buffer), nullptr);
    EXPECT_EQ (services.floatParameter (buffer), nullptr) << "a choice parameter is not a float parameter";
    EXPECT_EQ (services.choiceIndex (ParameterIds::numTaps, -1), -1) << "not a choice parameter";
    std::strcpy (buffer, "NO_SUCH_PARAMETER");
    EXPECT_EQ (services.choiceIndex (buffer, -2), -2);
    EXPECT_EQ (services.parameter (buffer), nullptr);
}
} // namespace editor_services_test
