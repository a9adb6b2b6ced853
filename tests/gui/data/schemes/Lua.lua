#!/usr/bin/env lua
-- router.lua: maps request paths to handlers for a small web server.

local routes = {}
local VERSION = "1.2"

--[[ A route's pattern may hold captures,
     which are handed to the handler in order. ]]
local function route(pattern, handler)
  table.insert(routes, { pattern = "^" .. pattern .. "$", handler = handler })
end

route("/hello/(%w+)", function(name)
  return string.format("<p>Hello, %s!</p>\n", name)
end)

route("/static/(.*)", function(file)
  local f = io.open("public/" .. file, "rb")
  if not f then return nil, 404 end
  local body = f:read("a")
  f:close()
  return body
end)

local function dispatch(path)
  for i, r in ipairs(routes) do
    local captures = { path:match(r.pattern) }
    if #captures > 0 then
      return r.handler(table.unpack(captures))
    end
  end
  print('no route for ' .. tostring(path))
  return [[<h1>Not found</h1>]], 404
end

local start = os.clock()
local page, status = dispatch("/hello/world")
io.write(page, " in ", math.floor((os.clock() - start) * 1e3), " ms\n")
