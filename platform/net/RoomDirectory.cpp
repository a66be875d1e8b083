/*
 * Lets several room servers share one set of room names through Redis. Each server has a lease key
 * holding its address, a score in a common load set, and one expiring key per room whose value is
 * the server's id. Renew connects, registers the lease and keeps it alive; until it has succeeded,
 * Claim and Find return a default Place and Release only queues the name. A failed reply in any of
 * these four goes through Lost, which drops the connection so that a later Renew starts over.
 * Calls block until Redis answers or the timeout passes.
 */
#include "platform/net/RoomDirectory.h"

#include <hiredis/hiredis.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/core/Log.h"

namespace platform::net {

namespace {

// Starts the directory's keys both here and in the scripts, which receive it as an argument.
// Servers with different prefixes would not see each other's rooms.
constexpr const char* cPrefix = "cabin:";

// Each script is one atomic step of the directory. Keys of other servers' leases are built
// inside the scripts, which a single Redis (not a cluster) allows.

// A new name: taken when anyone holds it; else claimed for the least loaded server whose lease
// is alive (servers without one leave the load set). {1} here, {2, "HOST PORT"}, {0} taken,
// {-1} no live server.
constexpr const char* cClaimScript = R"(
local owner = redis.call('GET', KEYS[1])
if owner then
  if owner == ARGV[1] then return {1} end
  return {0}
end
local load = ARGV[3] .. 'load'
for _, id in ipairs(redis.call('ZRANGE', load, 0, -1)) do
  local lease = redis.call('GET', ARGV[3] .. 'lease:' .. id)
  if lease then
    redis.call('SET', KEYS[1], id, 'PX', ARGV[2])
    redis.call('ZINCRBY', load, 1, id)
    if id == ARGV[1] then return {1} end
    return {2, lease}
  end
  redis.call('ZREM', load, id)
end
return {-1}
)";

// Where a name is: {0} nowhere (or its holder's lease lapsed), {1} here, {2, "HOST PORT"}.
constexpr const char* cFindScript = R"(
local owner = redis.call('GET', KEYS[1])
if not owner then return {0} end
if owner == ARGV[1] then return {1} end
local lease = redis.call('GET', ARGV[2] .. 'lease:' .. owner)
if not lease then return {0} end
return {2, lease}
)";

// A closed room's name, only when this server still holds it.
constexpr const char* cReleaseScript = R"(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
redis.call('DEL', KEYS[1])
local load = ARGV[2] .. 'load'
if redis.call('ZSCORE', load, ARGV[1]) then redis.call('ZINCRBY', load, -1, ARGV[1]) end
return 1
)";

// A held room's name after the lease lapsed: kept when free or still this server's.
constexpr const char* cReclaimScript = R"(
local owner = redis.call('GET', KEYS[1])
if owner and owner ~= ARGV[1] then return 0 end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
return 1
)";

// Owns one hiredis reply and frees it at the end of the scope; copying is barred because two
// owners would free it twice. The pointer is null when the connection failed, which Ok treats like
// an error reply.
struct Reply {
    redisReply* reply = nullptr;
    explicit Reply(void* r) : reply(static_cast<redisReply*>(r)) {}
    ~Reply() {
        if (reply) freeReplyObject(reply);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    bool Ok() const { return reply && reply->type != REDIS_REPLY_ERROR; }
    // Anything but an integer reply gives -1, so it cannot be mistaken for the 0 with which Redis
    // and the scripts report a missing key or a name held elsewhere.
    long long Integer() const { return reply && reply->type == REDIS_REPLY_INTEGER ? reply->integer : -1; }
};

// Splits a lease value at its first space: "alpha 7777" gives host alpha and port 7777. Text that
// is no number reads as 0 and fails the range test. The outputs are written only on success.
bool ParsePlace(const std::string& lease, std::string& host, uint16_t& port) {
    const size_t space = lease.find(' ');
    if (space == std::string::npos || space == 0) return false;
    const int value = std::atoi(lease.c_str() + space + 1);
    if (value < 1 || value > 65535) return false;
    host = lease.substr(0, space);
    port = static_cast<uint16_t>(value);
    return true;
}

// Two 32-bit draws make 16 hex digits, plus the terminator. A server restarted on the same host
// and port thus gets a new id and does not take its predecessor's names for its own.
std::string DrawNonce() {
    std::random_device device;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    return text;
}

}  // namespace

// Cuts the address up by its separators: after the scheme, cache:6380/2 gives host cache, port
// 6380 and database 2, while cache alone gives port 6379 and database 0. On failure the address
// may be partly filled in, so use it only when the result is true.
bool ParseDirectoryUrl(std::string_view url, DirectoryAddress& address, std::string& error) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) {
        error = "expected redis://HOST:PORT[/DB]";
        return false;
    }
    std::string_view rest = url.substr(scheme.size());
    // Tested before the messages below that quote the address, so they do not print a password
    // written in front of an @.
    if (rest.find('@') != std::string_view::npos) {
        error = "no password in the address: set CABIN_DIRECTORY_PASSWORD instead";
        return false;
    }
    std::string_view db;
    // The database is cut off before the port is looked for; otherwise the port of cache:6380/2
    // would read as 6380/2.
    if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
        db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    std::string_view port;
    if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
        port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) {
        error = "no host in " + std::string(url);
        return false;
    }
    for (char c : rest) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) {
            error = "the host " + std::string(rest) + " is not a host name or IPv4 address";
            return false;
        }
    }
    // Accepts digits only, and at most six of them, so value cannot overflow: 70000 is read in
    // full and then fails the port's range.
    auto number = [](std::string_view text, long low, long high, long& value) {
        if (text.empty() || text.size() > 6) return false;
        value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return value >= low && value <= high;
    };
    long value = 0;
    address.host = std::string(rest);
    address.port = 6379;
    if (!port.empty()) {
        if (!number(port, 1, 65535, value)) {
            error = "the port " + std::string(port) + " is not a number from 1 to 65535";
            return false;
        }
        address.port = static_cast<uint16_t>(value);
    }
    address.database = 0;
    if (!db.empty()) {
        if (!number(db, 0, 9999, value)) {
            error = "the database " + std::string(db) + " is not a number";
            return false;
        }
        address.database = static_cast<int>(value);
    }
    return true;
}

// Makes no contact with Redis. mId is what room keys and the load set store; mLeaseValue is the
// "HOST PORT" text that other servers take apart with ParsePlace, so the host must not contain a
// space.
RoomDirectory::RoomDirectory(RoomDirectorySettings settings) : mSettings(std::move(settings)) {
    mId = mSettings.host + ":" + std::to_string(mSettings.port) + "#" + DrawNonce();
    mLeaseValue = mSettings.host + " " + std::to_string(mSettings.port);
}

// Closes the connection only. The lease stays in Redis until it expires, unless Withdraw was
// called first.
RoomDirectory::~RoomDirectory() {
    if (mContext) redisFree(mContext);
}

// The region is part of the key, so the same room name can exist in two regions: den in eu becomes
// cabin:room:eu:den.
std::string RoomDirectory::RoomKey(std::string_view region, std::string_view name) const {
    std::string key = cPrefix;
    key += "room:";
    key += region;
    key += ':';
    key += name;
    return key;
}

bool RoomDirectory::Connect(double now) {
    if (mContext) return true;
    if (now < mNextConnect) return false;
    // Set before the attempt, so a failed one also waits retrySeconds. Each attempt can block the
    // caller for the timeout, which must not happen at every call.
    mNextConnect = now + mSettings.retrySeconds;
    // The microsecond part has to stay below a million: 1500 ms becomes 1 s and 500000 us.
    timeval timeout{static_cast<time_t>(mSettings.timeoutMs / 1000), static_cast<suseconds_t>(mSettings.timeoutMs % 1000 * 1000)};
    redisContext* context = redisConnectWithTimeout(mSettings.address.host.c_str(), mSettings.address.port, timeout);
    const std::string where = "redis://" + mSettings.address.host + ":" + std::to_string(mSettings.address.port);
    // hiredis returns null only when it cannot allocate; other failures come as a context with err
    // set, which still has to be freed.
    if (!context || context->err) {
        if (!mWarnedDown)
            Log::Warning("Rooms: cannot reach the directory at " + where + ": " + (context ? context->errstr : "no memory") +
                         "; creates and joins are refused until it answers");
        mWarnedDown = true;
        if (context) redisFree(context);
        return false;
    }
    // The timeout given to the connect does not cover later commands. Without this one, a server
    // that stops answering would block the caller indefinitely.
    redisSetTimeout(context, timeout);
    mContext = context;
    bool ready = true;
    // AUTH precedes SELECT because a server with a password refuses other commands until then. The
    // password is an argument of its own, so spaces or percent signs in it are not interpreted.
    if (const char* password = std::getenv("CABIN_DIRECTORY_PASSWORD"); password && *password) {
        const char* argv[] = {"AUTH", password};
        Reply auth(redisCommandArgv(mContext, 2, argv, nullptr));
        ready = auth.Ok();
    }
    if (ready && mSettings.address.database != 0) {
        Reply select(redisCommand(mContext, "SELECT %d", mSettings.address.database));
        ready = select.Ok();
    }
    if (!ready) {
        // Wrong password or database: said each time, since it will not mend by itself.
        Log::Error("Rooms: the directory at " + where + " refused this server (password or database)");
        redisFree(mContext);
        mContext = nullptr;
        return false;
    }
    Log::Info(std::string("Rooms: ") + (mWarnedDown ? "the directory is back at " : "directory at ") + where +
              ", this server is " + mId);
    mWarnedDown = false;
    // A new connection says nothing about the lease, which may have expired meanwhile. Renew has
    // to write it again before names can be claimed.
    mRegistered = false;
    return true;
}

// Closes the connection rather than reusing it: after a timeout, a late answer could be read as
// the reply to the next command. The warning is given once per outage, until Connect succeeds.
void RoomDirectory::Lost(const char* what) {
    if (!mWarnedDown)
        Log::Warning(std::string("Rooms: the directory did not answer (") + what +
                     "); creates and joins are refused until it does");
    mWarnedDown = true;
    if (mContext) redisFree(mContext);
    mContext = nullptr;
}

// Runs a script that answers with an array led by a code, and turns it into a Place. Code 0
// becomes onZero; anything else that is not understood, such as -1 or a lease that does not parse,
// becomes otherwise. A failed command returns the default Place.
RoomDirectory::Place RoomDirectory::AskWhere(const char* what, int argc, const char** argv, const size_t* lengths,
                                             Outcome onZero, Outcome otherwise) {
    Place place;
    Reply reply(redisCommandArgv(mContext, argc, argv, lengths));
    if (!reply.Ok() || reply.reply->type != REDIS_REPLY_ARRAY || reply.reply->elements < 1) {
        Lost(what);
        return place;
    }
    const long long code = reply.reply->element[0]->integer;
    if (code == 1) {
        place.outcome = Outcome::Here;
    } else if (code == 2 && reply.reply->elements == 2 &&
               ParsePlace(std::string(reply.reply->element[1]->str, reply.reply->element[1]->len), place.host, place.port)) {
        place.outcome = Outcome::Elsewhere;
    } else {
        place.outcome = code == 0 ? onZero : otherwise;
    }
    return place;
}

// Asks for a name for a new room. Elsewhere means the script has just stored the name for the less
// loaded server it returns; that claim expires after one lease time unless that server's Renew
// lists the room. Claiming a name already held here gives Here again. PX takes milliseconds, so a
// lease of 15 s is sent as 15000.
RoomDirectory::Place RoomDirectory::Claim(std::string_view region, std::string_view name) {
    if (!mContext || !mRegistered) return {};
    const std::string key = RoomKey(region, name), ttl = std::to_string(static_cast<long long>(mSettings.leaseSeconds * 1000));
    const char* argv[] = {"EVAL", cClaimScript, "1", key.c_str(), mId.c_str(), ttl.c_str(), cPrefix};
    size_t lengths[] = {4, std::strlen(cClaimScript), 1, key.size(), mId.size(), ttl.size(), std::strlen(cPrefix)};
    return AskWhere("claim", 7, argv, lengths, Outcome::Taken, Outcome::Down);
}

// Changes nothing in Redis. A name whose holder's lease has lapsed is Missing here, while Claim
// still reports it as Taken until the name's own key expires.
RoomDirectory::Place RoomDirectory::Find(std::string_view region, std::string_view name) {
    if (!mContext || !mRegistered) return {};
    const std::string key = RoomKey(region, name);
    const char* argv[] = {"EVAL", cFindScript, "1", key.c_str(), mId.c_str(), cPrefix};
    size_t lengths[] = {4, std::strlen(cFindScript), 1, key.size(), mId.size(), std::strlen(cPrefix)};
    return AskWhere("find", 6, argv, lengths, Outcome::Missing, Outcome::Missing);
}

// A name that cannot be released now is kept in mUnreleased, and Renew sends it after the next
// registration. Otherwise it would stay taken until its key expired.
void RoomDirectory::Release(std::string_view region, std::string_view name) {
    std::string key = RoomKey(region, name);
    if (!mContext || !mRegistered) {
        mUnreleased.push_back(std::move(key));
        return;
    }
    const char* argv[] = {"EVAL", cReleaseScript, "1", key.c_str(), mId.c_str(), cPrefix};
    size_t lengths[] = {4, std::strlen(cReleaseScript), 1, key.size(), mId.size(), std::strlen(cPrefix)};
    Reply reply(redisCommandArgv(mContext, 6, argv, lengths));
    if (!reply.Ok()) {
        mUnreleased.push_back(std::move(key));
        Lost("release");
    }
}

// Call this regularly, with the region and name of each room held. It returns the rooms whose
// names another server has taken. An empty result does not prove success, as it is also returned
// when Redis cannot be reached.
std::vector<std::pair<std::string, std::string>> RoomDirectory::Renew(
    double now, const std::vector<std::pair<std::string, std::string>>& held) {
    std::vector<std::pair<std::string, std::string>> lost;
    if (!mContext && !Connect(now)) return lost;
    // The interval holds back renewals only. After a connect mRegistered is false, so registration
    // goes ahead at once.
    if (mRegistered && now < mNextRenew) return lost;
    mNextRenew = now + mSettings.renewSeconds;
    const std::string ttl = std::to_string(static_cast<long long>(mSettings.leaseSeconds * 1000));
    const std::string leaseKey = std::string(cPrefix) + "lease:" + mId, loadKey = std::string(cPrefix) + "load";
    // The load is overwritten with the true number of rooms, which corrects any drift from the
    // steps of one made by the scripts.
    const std::string rooms = std::to_string(held.size());

    if (mRegistered) {
        // One round trip: the lease, the load, and every held name's claim.
        redisAppendCommand(mContext, "PEXPIRE %b %b", leaseKey.data(), leaseKey.size(), ttl.data(), ttl.size());
        redisAppendCommand(mContext, "ZADD %b %b %b", loadKey.data(), loadKey.size(), rooms.data(), rooms.size(),
                           mId.data(), mId.size());
        for (const auto& [region, name] : held) {
            const std::string key = RoomKey(region, name);
            redisAppendCommand(mContext, "PEXPIRE %b %b", key.data(), key.size(), ttl.data(), ttl.size());
        }
        bool lapsed = false;
        // Replies arrive in the order sent: lease, load, then the names, so three rooms give five.
        // Reading goes on after a lapse is noticed, because a reply left behind would be taken for
        // the answer to the next command.
        for (size_t i = 0; i < held.size() + 2; ++i) {
            void* raw = nullptr;
            if (redisGetReply(mContext, &raw) != REDIS_OK) {
                Lost("renewal");
                return lost;
            }
            Reply reply(raw);
            if (!reply.Ok()) {
                Lost("renewal");
                return lost;
            }
            // PEXPIRE answers 0 when the key is gone. Reply 1 is left out because ZADD answers 0
            // whenever it merely updates an existing member.
            if (i != 1 && reply.Integer() == 0) lapsed = true;
        }
        if (!lapsed) return lost;
        Log::Warning("Rooms: the directory lease of " + mId + " lapsed; claiming its rooms again");
        mRegistered = false;
    }

    // A new lease: after a connect, or a lapse. Names held here are kept where still free.
    Reply lease(redisCommand(mContext, "SET %b %b PX %b", leaseKey.data(), leaseKey.size(), mLeaseValue.data(),
                             mLeaseValue.size(), ttl.data(), ttl.size()));
    Reply load(redisCommand(mContext, "ZADD %b %b %b", loadKey.data(), loadKey.size(), rooms.data(), rooms.size(),
                            mId.data(), mId.size()));
    if (!lease.Ok() || !load.Ok()) {
        Lost("lease");
        return lost;
    }
    for (const auto& entry : held) {
        const std::string key = RoomKey(entry.first, entry.second);
        const char* argv[] = {"EVAL", cReclaimScript, "1", key.c_str(), mId.c_str(), ttl.c_str()};
        size_t lengths[] = {4, std::strlen(cReclaimScript), 1, key.size(), mId.size(), ttl.size()};
        Reply reply(redisCommandArgv(mContext, 6, argv, lengths));
        if (!reply.Ok()) {
            Lost("reclaim");
            return lost;
        }
        // Another server holds this name now. Losses found before a later failure are still
        // returned.
        if (reply.Integer() == 0) lost.push_back(entry);
    }
    // Set only after each held name has been tried, so a failure on the way makes the next Renew
    // register from the start.
    mRegistered = true;
    std::vector<std::string> unreleased;
    unreleased.swap(mUnreleased);
    for (const std::string& key : unreleased) {
        const char* argv[] = {"EVAL", cReleaseScript, "1", key.c_str(), mId.c_str(), cPrefix};
        size_t lengths[] = {4, std::strlen(cReleaseScript), 1, key.size(), mId.size(), std::strlen(cPrefix)};
        Reply reply(redisCommandArgv(mContext, 6, argv, lengths));
        if (!reply.Ok()) {
            // The whole list goes back, including names already released: the script ignores a
            // name this id no longer holds.
            mUnreleased.insert(mUnreleased.end(), unreleased.begin(), unreleased.end());
            Lost("release");
            break;
        }
    }
    return lost;
}

// Takes this server out of the choice that Claim makes on the others. Room keys are left to
// expire, and failed replies are ignored since the lease would lapse anyway. A later Renew would
// register the server again.
void RoomDirectory::Withdraw() {
    if (!mContext || !mRegistered) return;
    const std::string leaseKey = std::string(cPrefix) + "lease:" + mId, loadKey = std::string(cPrefix) + "load";
    Reply del(redisCommand(mContext, "DEL %b", leaseKey.data(), leaseKey.size()));
    Reply rem(redisCommand(mContext, "ZREM %b %b", loadKey.data(), loadKey.size(), mId.data(), mId.size()));
    mRegistered = false;
}

}  // namespace platform::net
