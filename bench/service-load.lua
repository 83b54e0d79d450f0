-- wrk script for bench/service-load: the request mix and the summary the script reads.
-- Arguments after "--": MIX MEMBERS, where MIX is
--   status   login 1/4, public status list 1/2, status add 1/4
--   list     the public status list only
--   profile  login 1/2, own profile 1/2
--   login    login only
--   static   the URL as given (the nginx baseline)
-- Members are member<N>@load.example.com, N from 1 to MEMBERS, with password secret1.

local keys = "&api_key=K7mR2xQ4T&api_sig=Xb4LpQ8rTz2WmN6vHc1JdY7sFk3GaE9u"
local threads = {}
local counter = 0

function setup(thread)
   counter = counter + 1
   thread:set("id", counter)
   table.insert(threads, thread)
end

local mix, members
-- Globals, so that done() can read them from each thread.
sent, loginOk, listOk, addOk, otherOk, failed = 0, 0, 0, 0, 0, 0

function init(args)
   mix = args[1] or "static"
   members = tonumber(args[2] or "1")
end

local function api(method, member, more)
   return wrk.format("GET", "/api/public?method=" .. method .. more .. "&username=member" .. member ..
                     "@load.example.com&password=secret1" .. keys)
end

local plan = {
   status = { "login", "list", "list", "add" },
   list = { "list" },
   profile = { "login", "profile" },
   login = { "login" },
}

function request()
   if mix == "static" then return wrk.format() end
   sent = sent + 1
   local steps = plan[mix]
   local step = steps[sent % #steps + 1]
   -- Every member takes every step in turn.
   local member = math.floor(sent / #steps) % members + 1
   if step == "login" then return api("zelvan.member.login", member, "") end
   if step == "profile" then return api("zelvan.member.profile.detail", member, "") end
   if step == "list" then return api("zelvan.status.show", member, "&is_self=false&page_num=1") end
   -- Unique text, so that a status stored twice shows in the database; the stamp makes a
   -- repeat (by a proxy, after an instance failed) store nothing new.
   local tag = id .. "-" .. sent
   return api("zelvan.status.add", member, "&content=load%20" .. tag .. "&session_stamp=load-" .. tag)
end

-- A request and its answer cannot be paired across a thread's connections, so an answer is
-- told by its shape: login holds <user>, the public list (never empty once the script has
-- filled it) holds <status> items, a status add holds neither.
function response(status, headers, body)
   if status ~= 200 then
      failed = failed + 1
   elseif mix == "static" then
      otherOk = otherOk + 1
   elseif not body:find('stat="ok"', 1, true) then
      failed = failed + 1
   elseif body:find("<user>", 1, true) then
      loginOk = loginOk + 1
   elseif body:find("<status>", 1, true) then
      listOk = listOk + 1
   elseif mix == "status" then
      addOk = addOk + 1
   else
      otherOk = otherOk + 1
   end
end

function done(summary, latency, requests)
   local totals = { login = 0, list = 0, add = 0, other = 0, failed = 0 }
   for _, thread in ipairs(threads) do
      totals.login = totals.login + (thread:get("loginOk") or 0)
      totals.list = totals.list + (thread:get("listOk") or 0)
      totals.add = totals.add + (thread:get("addOk") or 0)
      totals.other = totals.other + (thread:get("otherOk") or 0)
      totals.failed = totals.failed + (thread:get("failed") or 0)
   end
   local e = summary.errors
   io.write(string.format(
      "zv-result requests=%d rps=%.0f p50_ms=%.2f p99_ms=%.2f socket_errors=%d timeouts=%d " ..
      "login_ok=%d list_ok=%d add_ok=%d other_ok=%d failed=%d\n",
      summary.requests, summary.requests / summary.duration * 1e6, latency:percentile(50) / 1000,
      latency:percentile(99) / 1000, e.connect + e.read + e.write, e.timeout,
      totals.login, totals.list, totals.add, totals.other, totals.failed))
end
