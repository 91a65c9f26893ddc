/*
 * Sends requests to the devserver and keeps each answer as HTTP status, raw body and, where it
 * unpacks, a MessagePack object to search by key. SignIn obtains the tokens, Call adds the current
 * one together with the default parameters, Raw sends a request as the test wrote it, and Admin
 * steers the server. Call and Raw both finish in Read, which throws only when no answer came at
 * all, so HTTP errors and undecodable bodies reach the test as data.
 */
#pragma once

#include <httplib.h>
#include <msgpack.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::testing {

// A client for the stand-in server that shares no code with ours: cpp-httplib sends the
// requests in the client's wire form, msgpack-cxx reads the answers.
class WireClient {
public:
    // The objects returned by Map and Find belong to handle, so their pointers and references must
    // not outlive the Answer.
    struct Answer {
        int status = 0;
        std::string body;
        msgpack::object_handle handle;

        // An empty map when the answer was no MessagePack map.
        const msgpack::object& Map() const
        {
            // Being static, it outlives the call and starts out zeroed: Keys sees a size of 0, and
            // its nil type makes Find return null.
            static const msgpack::object None;
            return handle.get().type == msgpack::type::MAP ? handle.get() : None;
        }
        // Keys in wire order.
        std::vector<std::string> Keys() const
        {
            std::vector<std::string> keys;
            for (uint32_t i = 0; i < Map().via.map.size; ++i)
                keys.push_back(Map().via.map.ptr[i].key.as<std::string>());
            return keys;
        }
        const msgpack::object* Find(const std::string& key) const { return Find(Map(), key); }
        // Null means that the key is absent; a key sent as nil gives a pointer to a nil object.
        // The first match wins, and a key that is not a string makes as throw.
        static const msgpack::object* Find(const msgpack::object& map, const std::string& key)
        {
            if (map.type != msgpack::type::MAP)
                return nullptr;
            for (uint32_t i = 0; i < map.via.map.size; ++i)
                if (map.via.map.ptr[i].key.as<std::string>() == key)
                    return &map.via.map.ptr[i].val;
            return nullptr;
        }
        // -1 when the answer carries no status.
        int64_t Code() const
        {
            const auto* code = Find("app_status_code");
            return code ? code->as<int64_t>() : -1;
        }
        // An absent message and a nil one both come back as nullopt.
        std::optional<std::string> Message() const
        {
            const auto* message = Find("app_message");
            if (!message || message->is_nil())
                return std::nullopt;
            return message->as<std::string>();
        }
        // Throws for a missing key, and as throws when the value does not convert to T, so a test
        // fails with a reason instead of reading a null pointer.
        template <class T> T Get(const std::string& key) const
        {
            const auto* value = Find(key);
            if (!value)
                throw std::runtime_error("the answer has no " + key);
            return value->as<T>();
        }
        int64_t Tickets() const
        {
            // The count is nested one level down, and a missing requester is treated like a
            // missing count.
            const auto* requester = Find("requester");
            const auto* tickets = requester ? Find(*requester, "ticket_count") : nullptr;
            if (!tickets)
                throw std::runtime_error("the answer has no requester with a ticket count");
            return tickets->as<int64_t>();
        }
    };

    explicit WireClient(int port) : _http("127.0.0.1", port) { _http.set_read_timeout(30); }

    std::optional<std::string> token;

    // The seven default parameters, then the request's own, as the client adds them.
    static httplib::Params WithDefaults(const std::vector<std::pair<std::string, std::string>>& own)
    {
        httplib::Params params {{"idfa", ""}, {"idfv", "0123456789abcdef0123456789abcdef"}, {"user_agent", "Android"},
            {"device_model", "Android / Pixel:::Android 14"}, {"format", "mpac"}, {"version", "0.1.0"},
            {"server_version", "0"}};
        // Params is a multimap, so a pair named like a default is sent beside it and does not
        // replace it: an own format=json goes out together with format=mpac.
        for (const auto& pair : own)
            params.emplace(pair.first, pair.second);
        return params;
    }

    httplib::Headers Headers() const
    {
        httplib::Headers headers {{"Accept", "application/x-msgpack"}};
        if (token)
            headers.emplace("Authorization", "Token " + *token);
        return headers;
    }

    Answer Call(const std::string& method, const std::string& path,
        const std::vector<std::pair<std::string, std::string>>& own = {})
    {
        // GET carries the parameters in the query, the others as a form in the body. Any method
        // other than GET and POST goes out as PUT, so a DELETE needs Raw.
        httplib::Result result = method == "GET" ? _http.Get(path, WithDefaults(own), Headers(), httplib::Progress())
            : method == "POST"                   ? _http.Post(path, Headers(), WithDefaults(own))
                                                 : _http.Put(path, Headers(), WithDefaults(own));
        return Read(std::move(result));
    }

    Answer Raw(const std::string& method, const std::string& target, const std::string& body,
        const std::string& contentType, httplib::Headers headers)
    {
        httplib::Request request;
        request.method = method;
        request.path = target;
        request.headers = std::move(headers);
        request.body = body;
        // Without this test an empty type would go out as an empty header instead of none.
        if (!contentType.empty())
            request.set_header("Content-Type", contentType);
        return Read(_http.send(request));
    }

    void Admin(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        // Neither the token nor the default parameters are sent here, so faults and time changes
        // can be set before signing in.
        httplib::Params params(fields.begin(), fields.end());
        auto result = _http.Post("/admin/" + action, params);
        if (!result || result->status != 200)
            throw std::runtime_error("the admin endpoint refused " + action);
    }

    // A fresh account: auth token, then access token.
    void SignIn(const std::string& clientId)
    {
        Answer auth = Call("POST", "/auth_token", {{"client_id", clientId}});
        // The auth token takes the place of the current token because Call sends whatever token
        // holds, and /access_token must receive this one. The access token then replaces it, and
        // authToken keeps the copy needed for a later renewal.
        token = auth.Find(*auth.Find("auth_token"), "id")->as<std::string>();
        authToken = *token;
        Answer access = Call("POST", "/access_token");
        token = access.Get<std::string>("access_token");
    }
    std::string authToken;

private:
    static Answer Read(httplib::Result result)
    {
        if (!result)
            throw std::runtime_error("no answer from the devserver");
        Answer answer;
        answer.status = result->status;
        answer.body = result->body;
        // Unpacking is tried only for a 200 with a body. If it fails, handle stays nil, so Code
        // gives -1 and Keys is empty, while body still holds the bytes received.
        if (result->status == 200 && !result->body.empty()) {
            try {
                answer.handle = msgpack::unpack(result->body.data(), result->body.size());
            } catch (const std::exception&) {
            }
        }
        return answer;
    }

    httplib::Client _http;
};

} // namespace ostrel::testing
