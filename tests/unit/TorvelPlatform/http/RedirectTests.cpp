#include "TorvelPlatform/http/Redirect.h"
#include "support/Fetching.h"

#include <gtest/gtest.h>

namespace torvel {
namespace {

using namespace testing;

std::string redirectTo(int status, const std::string& location) {
    return response(std::to_string(status) + " Elsewhere", "moved", "Location: " + location + "\r\n");
}

TEST(Redirect, MethodAndBodyOfTheNextHop) {
    const struct {
        int status;
        const char *method, *next;
        bool keepsBody;
    } rows[] = {
        {301, "GET", "GET", true},   {301, "POST", "GET", false},   {302, "POST", "GET", false},
        {302, "PUT", "PUT", true},   {302, "HEAD", "HEAD", true},   {301, "DELETE", "DELETE", true},
        {303, "POST", "GET", false}, {303, "DELETE", "GET", false}, {303, "HEAD", "HEAD", true},
        {307, "POST", "POST", true}, {308, "PATCH", "PATCH", true}, {307, "GET", "GET", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.method);
        const bool isHead = row.method == std::string_view("HEAD");  // whose answers have no bodies
        const bool hasBody = !isHead && row.method != std::string_view("GET");
        ScriptedServer server([&](Peer& peer) {
            peer.answer(
                response(std::to_string(row.status) + " X", isHead ? "" : "moved", "Location: /next\r\n"));
            peer.answer(response("200 OK", isHead ? "" : "there"));
        });
        URLRequest request = requestTo(server.url("/first"), row.method);
        if (hasBody) request.httpBody = Data("pin=1234");
        request.headers.set("Content-Type", "text/plain");
        request.headers.set("X-Api-Key", "secret");
        EXPECT_EQ(fetch(request).outcome(), "ok");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2U);
        EXPECT_TRUE(requests[1].head.starts_with(std::string(row.next) + " /next "));
        EXPECT_EQ(requests[1].body, hasBody && row.keepsBody ? "pin=1234" : "");
        EXPECT_EQ(requests[1].field("Content-Type"), row.keepsBody ? "text/plain" : "(none)");
        EXPECT_EQ(requests[1].field("X-Api-Key"), "secret");
        EXPECT_EQ(requests[1].connection, 0U);
    }
}

TEST(Redirect, ToAnotherHostTakesNeitherTheCallersFieldsNorABody) {
    const struct {
        int status;
        const char* method;
        bool followed;
    } rows[] = {{302, "GET", true},   {302, "POST", true}, {303, "PUT", true},
                {307, "POST", false}, {308, "PUT", false}, {302, "DELETE", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.method);
        ScriptedServer other(ScriptedServer::answering(response("200 OK", "there")));
        ScriptedServer server(ScriptedServer::answering(redirectTo(row.status, other.url("/", "localhost"))));
        URLSessionConfiguration configuration;
        configuration.headers.set("User-Agent", "tests");
        configuration.headers.set("X-Session", "secret");
        Session session(configuration);
        URLRequest request = requestTo(server.url(), row.method);
        if (row.method != std::string_view("GET")) request.httpBody = Data("pin=1234");
        for (const char* name : {"Authorization", "X-Api-Key", "Cookie", "User-Agent"})
            request.headers.set(name, "secret");
        for (const char* name : {"Accept", "Accept-Language", "Accept-Encoding"})
            request.headers.set(name, "a");
        const Answer answer = fetch(session, request);
        const auto requests = other.requests();
        if (!row.followed) {
            EXPECT_EQ(answer.failure(), Kind::redirectFailed);
            EXPECT_FALSE(answer.response.response || answer.response.data);
            EXPECT_EQ(other.connections(), 0U);
            continue;
        }
        EXPECT_EQ(answer.outcome(), "ok");
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].head.find("secret"), std::string::npos) << requests[0].head;
        EXPECT_EQ(requests[0].body, "");
        EXPECT_EQ(requests[0].field("User-Agent"), "tests");
        for (const char* name : {"Accept", "Accept-Language", "Accept-Encoding"})
            EXPECT_EQ(requests[0].field(name), "a");
        EXPECT_EQ(answer.response.response->url.host(), "localhost");
    }
}

TEST(Redirect, ThatLeadsNowhereIsDeliveredOrRefused) {
    const struct {
        const char* name;
        std::string answer;
        int status;  // 0 for a failed redirect
    } rows[] = {
        {"no location", response("302 Found", "moved"), 302},
        {"invalid location", redirectTo(302, "/%zz"), 302},
        {"invalid host", redirectTo(302, "http://a b/"), 0},
        {"no redirect status", redirectTo(304, "/"), 304},
        {"300 is the user's choice", redirectTo(300, "/"), 300},
        {"a file", redirectTo(302, "file:///etc/passwd"), 0},
        {"another protocol", redirectTo(302, "ftp://127.0.0.1/"), 0},
        {"a loop", redirectTo(302, "/"), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedServer server(ScriptedServer::answering(row.answer));
        const Answer answer = fetch(requestTo(server.url()));
        EXPECT_EQ(answer.status(), row.status);
        EXPECT_EQ(answer.failure() == Kind::redirectFailed, row.status == 0);
        EXPECT_EQ(server.requests().size(), row.name == std::string_view("a loop") ? 17U : 1U);
    }
}

TEST(Redirect, EscapesWhatMustNotStandInAURL) {
    const std::pair<const char*, const char*> rows[] = {
        {"/a b", "/a%20b"},
        {"/\xC3\xA9\"", "/%C3%A9%22"},
        {"/%41%20?q=a b&r=[]#c d", "/%41%20?q=a%20b&r=%5B%5D"}};
    for (const auto& [location, sent] : rows) {
        ScriptedServer server([&](Peer& peer) {
            peer.answer(redirectTo(302, location));
            peer.answer(okAnswer);
        });
        EXPECT_EQ(fetch(requestTo(server.url())).outcome(), "ok") << location;
        EXPECT_EQ(server.requests().back().head.find(std::string("GET ") + sent + " "), 0U)
            << server.requests().back().head;
    }
}

TEST(Redirect, FaultsOfItsOwnBodyDoNotMatter) {
    ScriptedServer server({[](Peer& peer) {
                               peer.answer(
                                   "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Encoding: gzip\r\n"
                                   "Content-Length: 100\r\n\r\nnot gzip, and cut short");
                           },
                           ScriptedServer::answering(response("200 OK", "there"))});
    EXPECT_EQ(fetch(requestTo(server.url())).data(), "there");
}

TEST(Redirect, NeverLeadsFromASecureConnectionToAnOpenOne) {
    const URLRequest sent = requestTo("https://example.com/a");
    const auto decide = [&](const char* location) {
        HTTPURLResponse response{*sent.url, 302, {}};
        response.headers.set("Location", location);
        return decideRedirect(sent, false, response, {}).value();
    };
    EXPECT_EQ(std::get<SessionError>(decide("http://me:word@example.com/a?code=1")).localizedDescription,
              "The redirect from example.com to http://example.com is not followed: it leads from a secure "
              "connection to an open one.");
    EXPECT_TRUE(std::holds_alternative<SessionError>(decide("HTTP://example.com/a")));
    EXPECT_EQ(std::get<Redirection>(decide("//EXAMPLE.com/b")).request.url->absoluteString(),
              "https://EXAMPLE.com/b");
}

}  // namespace
}  // namespace torvel
