#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/http_answer.h"
#include "support/trace_recorder.h"
#include "support/transfer_time_limit.h"
#include "wire/wire_client.h"
#include "zuCIM/container.h"
#include "zuCIM/vocabulary.h"

namespace zuCIM {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr unsigned progress = 2;
constexpr unsigned warning = 4;
constexpr unsigned detail = 16;
constexpr const char* source = "Src/CIMconnection";

// The lines of a request's head, in order, without those that libcurl adds of its own accord.
std::vector<std::string> contract_lines(const std::string& request) {
  std::vector<std::string> lines;
  std::istringstream head(request.substr(0, request.find("\r\n\r\n")));
  for (std::string line; std::getline(head, line);) {
    if (line.ends_with('\r')) line.pop_back();
    if (line.starts_with("C") || line.starts_with("POST")) lines.push_back(line);
  }
  return lines;
}

std::string body_of(const std::string& request) {
  return request.substr(request.find("\r\n\r\n") + 4);
}

TEST(Exchange, SendsTheHeadersInTheirOrder) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  EXPECT_EQ(client.exchange(), 0);
  ASSERT_EQ(server.requests().size(), 1U);
  const std::string request = server.requests().front();
  EXPECT_THAT(
      contract_lines(request),
      ElementsAre("POST /cimom HTTP/1.1", "Content-type: application/xml; charset=\"utf-8\"",
                  "CIMOperation: MethodCall", "CIMMethod: GetClass", "CIMObject: root%2Fcimv2",
                  "Content-Length: " + std::to_string(client.request.size())));
  EXPECT_THAT(request,
              HasSubstr("\r\nHost: " + server.address() + ":" + server.port_text() + "\r\n"));
  EXPECT_THAT(request, HasSubstr("\r\nAuthorization: Basic cmVhZGVyOm9wZW4tc2VzYW1l\r\n"));
  EXPECT_THAT(request, Not(HasSubstr("Expect")));
  EXPECT_EQ(body_of(request), "<?xml version=\"1.0\"?><CIM/>");
}

TEST(Exchange, LeavesTheRequestAndParsesTheAnswer) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  client.infoFlags = 0x640;
  EXPECT_EQ(client.exchange(), 0);
  EXPECT_EQ(client.cimStatus, 0);
  EXPECT_EQ(client.infoFlags, 0x40U);
  EXPECT_EQ(client.request, "<?xml version=\"1.0\"?><CIM/>");
  EXPECT_EQ(client.responseBody, good_document);
  EXPECT_EQ(client.responseHeader,
            http_answer(good_document).substr(0, client.responseHeader.size()));
  EXPECT_THAT(client.responseHeader, EndsWith("\r\n\r\n"));
  EXPECT_EQ(client.result.name, known_cim_elements[elem::CIM]);
  EXPECT_NE(client.result.findelement(elem::INSTANCENAME, 0), nullptr);
}

TEST(Exchange, TracesItsSteps) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  TraceRecorder traces;
  client.exchange();
  const std::string host = "[127.0.0.2]";
  EXPECT_THAT(traces.texts(), ElementsAre(host + "    Enter sendRequest_recvResponse()",
                                          host + "       initCurlHandle: CURL_EASY_INIT done",
                                          host + "       initCurlHandle: SSL=0x0",
                                          host + "       Before curl_easy_perform()",
                                          host + "       After curl_easy_perform() ret=0",
                                          host + "    Leave sendRequest_recvResponse() errCode=0"));
  EXPECT_EQ(traces.texts(progress).size(), 2U);
  EXPECT_EQ(traces.texts(detail).size(), 4U);
}

TEST(Exchange, NeverTracesThePassword) {
  const ScriptedServer server(answer_with(http_answer("", "HTTP/1.1 401 Unauthorized")));
  WireClient client(server);
  TraceRecorder traces;
  client.exchange();
  EXPECT_GT(traces.lines().size(), 6U);
  for (const std::string& text : traces.texts()) {
    EXPECT_THAT(text, Not(HasSubstr("open-sesame")));
    EXPECT_THAT(text, Not(HasSubstr("cmVhZGVyOm9wZW4tc2VzYW1l")));
  }
}

TEST(Exchange, IsRefusedWhileTheConnectionIsNotBusy) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  client.esxiBusy = false;
  client.infoFlags = 0x600;
  client.cimStatus = 5;
  client.responseBody = "old";
  TraceRecorder traces;
  EXPECT_EQ(client.exchange(), 27);
  EXPECT_EQ(client.cimStatus, 27);
  EXPECT_EQ(client.infoFlags, 0x40U);
  EXPECT_EQ(client.responseBody, "old");
  EXPECT_EQ(client.extraTimeOut, -100);
  EXPECT_EQ(traces.lines().size(), 2U);
  EXPECT_EQ(traces.count(warning, source,
                         "[127.0.0.2] Ups, curl_easy_perform() errCode=27 Exception raised: "
                         "ESXi_Busy is not true!"),
            1);
  EXPECT_EQ(server.connection_count(), 0U);
}

TEST(Exchange, NeedsUserPasswordAndPort) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  for (std::string WireClient::*field :
       {&WireClient::user, &WireClient::password, &WireClient::port}) {
    WireClient client(server);
    (client.*field).clear();
    client.infoFlags = 0x400;
    client.responseHeader = client.responseBody = "old";
    client.result.name = known_cim_elements[elem::CIM];
    TraceRecorder traces;
    EXPECT_EQ(client.exchange(), 5000);
    EXPECT_EQ(client.infoFlags, 0x200U);
    EXPECT_EQ(client.responseHeader + client.responseBody, "");
    EXPECT_EQ(client.result.name, nullptr);
    EXPECT_EQ(client.extraTimeOut, -100);
    EXPECT_THAT(
        traces.texts().back(),
        EndsWith("  ErrCode:5000 sendRequest_recvResponse: user, passwd or port not found"));
  }
  EXPECT_EQ(server.connection_count(), 0U);
}

TEST(Exchange, KeepsTheStatusOfAHandleThatCouldNotBeMade) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  client.skipIpCheck = false;
  TraceRecorder traces;
  EXPECT_EQ(client.exchange(), 5004);
  EXPECT_THAT(
      traces.texts().back(),
      EndsWith("  ErrCode:1001 sendRequest_recvResponse: curl interface is not initialized."));
  EXPECT_EQ(server.connection_count(), 0U);
}

TEST(Exchange, ForgetsAnEarlierStatus) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  client.cimStatus = 5002;
  EXPECT_EQ(client.exchange(), 0);
}

TEST(Exchange, UsesHandleAndConnectionAgain) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  WireClient client(server);
  EXPECT_EQ(client.exchange(), 0);
  void* const handle = client.curl;
  EXPECT_EQ(client.exchange(), 0);
  EXPECT_EQ(client.responseBody, good_document);
  EXPECT_EQ(client.curl, handle);
  EXPECT_EQ(server.connection_count(), 1U);
  EXPECT_EQ(server.requests().size(), 2U);
}

TEST(Exchange, WorksWithADuplicatedHandle) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  auto client = std::make_unique<WireClient>(server);
  EXPECT_EQ(client->exchange(), 0);
  CIMconnection copy(*client);
  client.reset();
  copy.request = "<second/>";
  EXPECT_EQ(copy.sendRequest_recvResponse("M", "o"), 0);
  EXPECT_EQ(body_of(server.requests().back()), "<second/>");
}

TEST(Exchange, LeavesNothingOfItselfInTheHandle) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  auto client = std::make_unique<WireClient>(server);
  EXPECT_EQ(client->exchange(), 0);
  const CIMconnection copy(*client);
  client.reset();
  // There is nowhere to put the answer.
  EXPECT_EQ(curl_easy_perform(copy.curl), CURLE_WRITE_ERROR);
  ASSERT_TRUE(server.wait_for_requests(2));
  EXPECT_THAT(server.requests().back(), Not(HasSubstr("CIMMethod")));
  EXPECT_EQ(body_of(server.requests().back()), "");
}

TEST(Exchange, RefusesControlCharactersInItsHeaders) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  WireClient client(server);
  const std::string bad_texts[] = {"a\r\nX: y", "a\nb", "\r", "\t", "a\x01", "\x1F", "\x7F"};
  for (const std::string& bad : bad_texts)
    for (const bool is_method : {true, false}) {
      TraceRecorder traces(warning);
      EXPECT_EQ(client.sendRequest_recvResponse(is_method ? bad.c_str() : "M",
                                                is_method ? "o" : bad.c_str()),
                1001);
      EXPECT_THAT(traces.texts().back(),
                  EndsWith("  ErrCode:1001 sendRequest_recvResponse: control character in method "
                           "or object"));
    }
  EXPECT_EQ(server.connection_count(), 0U);
  EXPECT_EQ(client.sendRequest_recvResponse("\xC3\xA4~", " !"), 0);
}

TEST(Exchange, LimitsItsTimeLooselyInLibcurlToo) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  WireClient client(server);
  const TransferTimeLimit limit(20);
  EXPECT_EQ(client.exchange(), 0);
  EXPECT_EQ(limit.asked_for(), 90);
  EXPECT_EQ(client.exchange(), 0);
  EXPECT_EQ(limit.asked_for(), 240);
}

TEST(Exchange, UsesTheExtraTimeUp) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  client.SetExtraTimeOut(7);
  client.exchange();
  EXPECT_EQ(client.extraTimeOut, 0);
}

TEST(Exchange, LeavesTheObjectAsItWas) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  WireClient client(server);
  char object[] = "a/b/c";
  EXPECT_EQ(client.sendRequest_recvResponse("Method", object), 0);
  EXPECT_STREQ(object, "a/b/c");
  EXPECT_THAT(server.requests().back(), HasSubstr("\r\nCIMObject: a%2Fb/c\r\n"));
  EXPECT_EQ(client.sendRequest_recvResponse("Method", "plain"), 0);
  EXPECT_THAT(server.requests().back(), HasSubstr("\r\nCIMObject: plain\r\n"));
  EXPECT_EQ(client.sendRequest_recvResponse("Method", "ns/"), 0);
  EXPECT_THAT(server.requests().back(), HasSubstr("\r\nCIMObject: ns\r\n"));
}

TEST(Exchange, CarriesLargeTextsBothWays) {
  std::string large = good_document;
  large.insert(large.find("<INSTANCENAME"), std::string(3000000, ' '));
  const ScriptedServer server(answer_with(http_answer_in_chunks(large, 5000)));
  WireClient client(server);
  client.SetExtraTimeOut(0);
  client.request.assign(2000000, 'x');
  EXPECT_EQ(client.exchange(), 0);
  EXPECT_EQ(client.responseBody, large);
  EXPECT_EQ(body_of(server.requests().front()), client.request);
}

TEST(Exchange, SendsARequestWithNulBytesWhole) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  client.request = std::string("a\0b", 3);
  EXPECT_EQ(client.exchange(), 0);
  EXPECT_EQ(body_of(server.requests().front()), client.request);
}

TEST(Exchange, MakesLibcurlTalkativeOnDemand) {
  const ScriptedServer server(always_answer(http_answer(good_document)));
  WireClient client(server);
  for (const int debug : {0, 1, 2, 3}) {
    do_cim_debug = debug;
    testing::internal::CaptureStderr();
    client.exchange();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find("POST /cimom") != std::string::npos, (debug & 1) != 0);
  }
  do_cim_debug = 0;
}

TEST(Exchange, ReturnsTheCodeOfAnOptionThatFails) {
  const ScriptedServer server(answer_with(http_answer(good_document)));
  WireClient client(server);
  // More seconds than libcurl can count in milliseconds.
  client.SetExtraTimeOut(2147483647);
  TraceRecorder traces;
  EXPECT_EQ(client.exchange(), 43);
  EXPECT_EQ(client.extraTimeOut, 0);
  EXPECT_EQ(client.headers, nullptr);
  EXPECT_THAT(traces.texts().back(),
              EndsWith("  ErrCode:43 A libcurl function was given a bad argument"));
  EXPECT_EQ(server.connection_count(), 0U);
}

}  // namespace
}  // namespace zuCIM
