// Values of secret settings never reach the feedback log: the lines that
// set or report one show the mask instead, and other lines stay as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QVA_LogSecrets.h"

TEST(LogSecrets, TheValueOfARegisteredNameIsMaskedWhereverALineCarriesIt) {
  RegisterLogSecretParameter("Password");
  // Registering a name twice does no harm: the lines below still get a single mask.
  RegisterLogSecretParameter("Password");
  struct Case {
    std::string Line, Logged;
  };
  // The name must match as a whole, so UsePassword and PasswordHint keep their values. After a
  // blank the value runs to the end of the line, which is why both words of "open sesame" go. A
  // line with no value after the name gets no mask.
  for (const Case& c : std::vector<Case>{
           {"TX (00000012):&4[7]pp set Sess Password open sesame", "TX (00000012):&4[7]pp set Sess Password ****"},
           {"RX (00000013):[7] 200-Password=open", "RX (00000013):[7] 200-Password=****"},
           {"the password is a word of its own", "the password is a word of its own"},
           {"RX (00000013):[7] 200-Password=", "RX (00000013):[7] 200-Password="},
           {"TX (00000014):&4[8]pp get Sess Password", "TX (00000014):&4[8]pp get Sess Password"},
           {"RX (00000015):[8] 200-UsePassword=1", "RX (00000015):[8] 200-UsePassword=1"},
           {"RX (00000015):[8] 200-PasswordHint=x", "RX (00000015):[8] 200-PasswordHint=x"},
           {"RX (00000016):[9] 200-HouseCode=0x01", "RX (00000016):[9] 200-HouseCode=0x01"}})
    EXPECT_EQ(MaskLogSecrets(c.Line), c.Logged) << c.Line;
}

TEST(LogSecrets, ReportsAreMaskedLineByLineAndXMLByElement) {
  // Registered again here so that this test also passes when run alone.
  RegisterLogSecretParameter("Password");
  // CR LF and LF ends are kept as they came, and the last line needs none.
  EXPECT_EQ(MaskSecretsInText("Unit HALL\r\nPassword=open\r\nHouseCode=0x01\nPassword x"),
            "Unit HALL\r\nPassword=****\r\nHouseCode=0x01\nPassword ****");
  EXPECT_EQ(MaskSecretsInText(""), "");
  // An empty element stays empty instead of gaining a mask.
  EXPECT_EQ(MaskSecretsInXML("<Unit><Password>open</Password><UsePassword>1</UsePassword><Password></Password></Unit>"),
            "<Unit><Password>****</Password><UsePassword>1</UsePassword><Password></Password></Unit>");
}
